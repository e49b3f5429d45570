/*
 * Builds, from the file a program wrote, the file a faulty medium would give back: one whose
 * addresses wrap around a smaller real size, or one that drops writes past its real size. Both go
 * through compose, which sizes the result, fills a buffer piece by piece from the Runs a callback
 * picks, and writes each piece with Descriptor::put, which skips all-zero 4096-byte blocks.
 * Descriptor owns one open file and turns any failing call into std::system_error carrying errno
 * and the path.
 */
#include "tests/support/wrapped_medium.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path)
{
    // errno must still hold the failing call's error, so this is called straight after that call.
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

class Descriptor {
public:
    // The 0644 permission bits only matter when O_CREAT creates the file.
    Descriptor(const std::filesystem::path& path, int flags)
        : path_(path), descriptor_(open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        if (descriptor_ < 0)
            fail("cannot open", path);
    }
    ~Descriptor() { close(descriptor_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    std::uint64_t length() const
    {
        struct stat status;
        if (fstat(descriptor_, &status) != 0)
            fail("cannot tell the length of", path_);
        return static_cast<std::uint64_t>(status.st_size);
    }

    void read_exactly(unsigned char* buffer, std::uint64_t length, std::uint64_t at) const
    {
        while (length > 0) {
            const ssize_t got = pread(descriptor_, buffer, length, static_cast<off_t>(at));
            // An interrupted read is retried; a short read moves on and asks again for the rest.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got == 0)
                    errno = EIO; // the file shrank under us
                fail("cannot read", path_);
            }
            buffer += got;
            length -= static_cast<std::uint64_t>(got);
            at += static_cast<std::uint64_t>(got);
        }
    }

    // Blocks of zeros are not written: the result was made at its full
    // length, so they stay holes and gigabytes of erased medium take no room.
    void put(const unsigned char* buffer, std::uint64_t length, std::uint64_t at) const
    {
        constexpr std::uint64_t block = 4096;
        const auto zeros = [](const unsigned char* from, std::uint64_t count) {
            return std::all_of(from, from + count, [](unsigned char byte) { return byte == 0; });
        };
        // Blocks are counted from the buffer's start, not the file offset. Example: 10000 bytes
        // whose [4096, 8192) is zero give two writes, [0, 4096) and [8192, 10000); consecutive
        // nonzero blocks are joined into one write.
        for (std::uint64_t start = 0; start < length;) {
            const std::uint64_t first = std::min(block, length - start);
            if (zeros(buffer + start, first)) {
                start += first;
                continue;
            }
            std::uint64_t end = start + first;
            while (end < length && !zeros(buffer + end, std::min(block, length - end)))
                end += std::min(block, length - end);
            write_exactly(buffer + start, end - start, at + start);
            start = end;
        }
    }

    void write_exactly(const unsigned char* buffer, std::uint64_t length, std::uint64_t at) const
    {
        while (length > 0) {
            const ssize_t put = pwrite(descriptor_, buffer, length, static_cast<off_t>(at));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                fail("cannot write", path_);
            buffer += put;
            length -= static_cast<std::uint64_t>(put);
            at += static_cast<std::uint64_t>(put);
        }
    }

    void make_length(std::uint64_t length) const
    {
        // Extending the file this way makes every byte never written read back as zero, which put
        // relies on.
        if (ftruncate(descriptor_, static_cast<off_t>(length)) != 0)
            fail("cannot size", path_);
    }

private:
    std::filesystem::path path_;
    int descriptor_;
};

// A stretch of the result and where its bytes come from: a file at an
// offset, or the fill byte when `from` is null.
struct Run {
    const Descriptor* from;
    std::uint64_t at;
    std::uint64_t length;
};

void check_arguments(const std::filesystem::path& written, std::uint64_t real_bytes,
                     const std::filesystem::path& result, std::size_t piece_bytes)
{
    // A length of zero in either would make the modulo in write_wrapped_medium, or the piece loop
    // in compose, meaningless.
    if (real_bytes == 0 || piece_bytes == 0)
        throw std::invalid_argument("a medium of no bytes, or pieces of none");
    std::error_code ignored;
    // With the error_code overload a path that does not exist yet, such as a new result, compares
    // as not equivalent instead of throwing.
    if (std::filesystem::equivalent(written, result, ignored))
        throw std::invalid_argument("the result would overwrite the written file " + written.string());
}

// Lays the result of `length` bytes piece by piece, each piece gathered from
// the runs `run_at(offset, most)` tells.
template <typename RunAt>
void compose(const std::filesystem::path& result_path, std::uint64_t length, std::size_t piece_bytes,
             unsigned char fill, RunAt run_at)
{
    // O_TRUNC and then make_length leave the whole result reading as zeros before any piece is
    // put.
    Descriptor result(result_path, O_WRONLY | O_CREAT | O_TRUNC);
    result.make_length(length);
    // The buffer is no larger than the result, so a short file does not allocate a full piece.
    std::vector<unsigned char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(piece_bytes, length)));
    for (std::uint64_t offset = 0; offset < length;) {
        const std::uint64_t wanted = std::min<std::uint64_t>(piece.size(), length - offset);
        // One piece may be gathered from several runs, for instance where two laps meet inside it.
        for (std::uint64_t filled = 0; filled < wanted;) {
            const Run run = run_at(offset + filled, wanted - filled);
            if (run.from != nullptr)
                run.from->read_exactly(piece.data() + filled, run.length, run.at);
            else
                std::memset(piece.data() + filled, fill, run.length);
            filled += run.length;
        }
        result.put(piece.data(), wanted, offset);
        offset += wanted;
    }
}

} // namespace

void write_wrapped_medium(const std::filesystem::path& written_path, std::uint64_t real_bytes,
                          const std::filesystem::path& result, std::size_t piece_bytes)
{
    check_arguments(written_path, real_bytes, result, piece_bytes);
    const Descriptor written(written_path, O_RDONLY);
    const std::uint64_t length = written.length();
    // The last lap, [last, length), is what the medium ends up holding; any
    // offset reads the byte of that lap in the same place modulo the size.
    const std::uint64_t last = length > real_bytes ? length - real_bytes : 0;
    compose(result, length, piece_bytes, 0, [&](std::uint64_t offset, std::uint64_t most) {
        // The offset's distance past last modulo real_bytes. With real_bytes 1000 and last 1500:
        // offset 200 gives (200 + 1000 - 500) % 1000 = 700, source 2200; offset 1600 gives 100,
        // source 1600.
        const std::uint64_t into_lap = (offset % real_bytes + real_bytes - last % real_bytes) % real_bytes;
        const std::uint64_t source = last + into_lap;
        // A run stops at the file's end; the next offset then starts the lap again, e.g. offset
        // 500 maps to source 1500.
        return Run{&written, source, std::min(most, length - source)};
    });
}

void write_dropping_medium(const std::filesystem::path& written_path, std::uint64_t real_bytes,
                           const DroppedBytes& beyond, const std::filesystem::path& result, std::size_t piece_bytes)
{
    check_arguments(written_path, real_bytes, result, piece_bytes);
    const Descriptor written(written_path, O_RDONLY);
    const std::uint64_t length = written.length();
    std::optional<Descriptor> held;
    if (!beyond.held_before.empty()) {
        held.emplace(beyond.held_before, O_RDONLY);
        // Every offset past real_bytes is read from this file at the same place, so it must reach
        // the written file's end.
        if (held->length() < length)
            throw std::invalid_argument(beyond.held_before.string() + " is shorter than the written file");
    }
    compose(result, length, piece_bytes, beyond.fill, [&](std::uint64_t offset, std::uint64_t most) {
        // A run below real_bytes is cut at real_bytes, so no run mixes written bytes with what
        // lies beyond.
        if (offset < real_bytes)
            return Run{&written, offset, std::min(most, real_bytes - offset)};
        // A null source makes compose use beyond.fill for the run.
        return Run{held ? &*held : nullptr, offset, most};
    });
}
