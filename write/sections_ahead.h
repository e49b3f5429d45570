// A file's sections built ahead of the writing, for a fill whose sections
// cost processor time to lay (the random fill computes every byte): a
// thread of its own lays the next few sections in buffers of their own
// while the writer writes one, so that the writing waits for the disk alone.
// Other fills, or where no thread or buffers can be had, build each section
// when it is asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "generate/section_builder.h"
#include "platform/platform.h"
#include "util/pages.h"

namespace writer {

class SectionsAhead {
public:
    // The sections of `builder`'s layout, from the first; `builder` must
    // outlive this.
    explicit SectionsAhead(format::SectionBuilder& builder);
    // Stops the building and waits for the thread.
    ~SectionsAhead();
    SectionsAhead(const SectionsAhead&) = delete;
    SectionsAhead& operator=(const SectionsAhead&) = delete;

    // Section k's bytes, section_length(layout, k) of them; sections are
    // asked for in order, each once. Valid until the next call.
    const char* next(std::uint64_t k);

private:
    static void build_all(void* self);
    void stop();

    // Section k is laid by builder k % BUILDERS: the caller's first, then
    // those with pages of their own.
    static constexpr std::uint64_t BUILDERS = 8;
    // Buffers go back to the builder this many at a time: each time the
    // builder is woken costs both threads, and on a virtual machine a trip
    // through the host.
    static constexpr std::uint64_t GIVEN_BACK_AT_ONCE = BUILDERS / 2;
    format::SectionBuilder* builders_[BUILDERS] = {};
    std::vector<util::Pages> pages_;
    std::vector<format::SectionBuilder> others_;
    std::uint64_t sections_;
    const char* built_[BUILDERS] = {};
    // Buffers the builder may lay a section in, and sections laid.
    platform::Semaphore* free_ = nullptr;
    platform::Semaphore* ready_ = nullptr;
    platform::Thread* thread_ = nullptr;
    std::atomic<bool> stopping_{false};
};

} // namespace writer
