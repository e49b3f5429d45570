/*
 * Builds a file's sections on a second thread ahead of the writer. Section k is always laid in
 * slot k % BUILDERS, by that slot's builder. The semaphore free_ counts the slots the thread may
 * fill, and ready_ counts the sections laid but not yet taken; next() hands slots back in batches
 * and then waits on ready_. With a cheap fill, a file of one section, or any buffer, semaphore or
 * thread that cannot be had, no thread runs and next() builds each section in the caller's
 * builder. The destructor stops the thread before it frees the semaphores the thread waits on.
 */
#include "write/sections_ahead.h"

#include <algorithm>

#include "generate/fills.h"

namespace writer {

namespace {

bool worth_a_thread(const format::FileLayout& layout)
{
    return format::fill_of(layout.fill_mode).costly_to_lay && format::section_count(layout) > 1;
}

} // namespace

SectionsAhead::SectionsAhead(format::SectionBuilder& builder) : sections_(format::section_count(builder.layout))
{
    builders_[0] = &builder;
    if (!worth_a_thread(builder.layout))
        return;
    // A file of few sections needs a builder for each of them only.
    const std::uint64_t builders = std::min(BUILDERS, sections_);
    // builders_ keeps pointers into others_, so others_ must not reallocate while it grows;
    // reserving the full count first keeps those pointers valid.
    others_.reserve(builders - 1);
    for (std::uint64_t b = 1; b < builders; ++b) {
        pages_.emplace_back(format::section_buffer_bytes(builder.layout));
        // Returning here leaves thread_ null, so next() falls back to the caller's builder alone
        // and the builders made so far go unused.
        if (!pages_.back().allocated())
            return;
        others_.push_back(format::make_section_builder(builder.layout, pages_.back().data(), pages_.back().length()));
        builders_[b] = &others_.back();
    }
    // Starting at BUILDERS lets the thread fill every slot before the writer takes one.
    free_ = platform::make_semaphore(BUILDERS);
    ready_ = platform::make_semaphore(0);
    if (free_ != nullptr && ready_ != nullptr)
        thread_ = platform::start_thread(build_all, this);
}

SectionsAhead::~SectionsAhead()
{
    stop();
    if (free_ != nullptr)
        platform::free_semaphore(free_);
    if (ready_ != nullptr)
        platform::free_semaphore(ready_);
}

void SectionsAhead::build_all(void* self)
{
    auto& ahead = *static_cast<SectionsAhead*>(self);
    for (std::uint64_t k = 0; k < ahead.sections_; ++k) {
        platform::take_one(ahead.free_);
        // Checked after each wake, so that the extra give in stop() ends the loop instead of
        // laying another section.
        if (ahead.stopping_.load())
            return;
        ahead.built_[k % BUILDERS] = format::build_section(*ahead.builders_[k % BUILDERS], k);
        platform::give_one(ahead.ready_);
    }
}

const char* SectionsAhead::next(std::uint64_t k)
{
    if (thread_ == nullptr)
        return format::build_section(*builders_[0], k);
    // The sections before have been written: their buffers take the next.
    if (k > 0 && k % GIVEN_BACK_AT_ONCE == 0)
        for (std::uint64_t b = 0; b < GIVEN_BACK_AT_ONCE; ++b)
            platform::give_one(free_);
    platform::take_one(ready_);
    return built_[k % BUILDERS];
}

void SectionsAhead::stop()
{
    if (thread_ == nullptr)
        return;
    // The flag is set before the give, so the thread that wakes sees it.
    stopping_.store(true);
    // A builder waiting for a buffer wakes to the stop.
    platform::give_one(free_);
    platform::join_thread(thread_);
    thread_ = nullptr;
}

} // namespace writer
