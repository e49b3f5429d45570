// Serves one file, the image of a medium that claims more bytes than it
// holds, so that a loop device over it behaves as a fake stick or card:
//
//   fake_medium_fuse --mode=wrap|drop|plain --claimed=S --real=W
//                    [--backing=FILE] [--beyond=zeros|ones|held] MOUNTPOINT
//                    [libfuse's options: -f, -s, -o ...]
//
// wrap: a byte at x lands at x mod W, as on a medium whose controller
//       ignores the high address bits;
// drop: writes at or past W are taken and forgotten; reads there return
//       zeros, 0xFF bytes, or (held) what the backing held there before;
// plain: S = W, a medium that is what it claims.
// The medium's bytes live in FILE, or in memory without --backing. The file
// is served without the kernel's page cache: a cached page would hand back
// what was written at an offset instead of what the medium now holds there.
#define FUSE_USE_VERSION FUSE_MAKE_VERSION(3, 12)
#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* SERVED_PATH = "/medium";

enum class Mode { plain, wrap, drop };
enum class Beyond { zeros, ones, held };

struct Medium {
    Mode mode = Mode::plain;
    Beyond beyond = Beyond::zeros;
    std::uint64_t claimed = 0;
    std::uint64_t real = 0;
    int backing = -1;
};

Medium medium;

// Whole transfers to and from the backing, which may return less than asked
// when interrupted; 0 or -errno.
int read_backing(char* buffer, std::uint64_t length, std::uint64_t at)
{
    while (length > 0) {
        const ssize_t got = pread(medium.backing, buffer, length, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -errno;
        if (got == 0) { // past the backing's end: never written
            std::memset(buffer, 0, length);
            return 0;
        }
        buffer += got;
        length -= static_cast<std::uint64_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return 0;
}

int write_backing(const char* buffer, std::uint64_t length, std::uint64_t at)
{
    while (length > 0) {
        const ssize_t put = pwrite(medium.backing, buffer, length, static_cast<off_t>(at));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return -errno;
        buffer += put;
        length -= static_cast<std::uint64_t>(put);
        at += static_cast<std::uint64_t>(put);
    }
    return 0;
}

// Where the medium keeps the byte addressed at `at`, and how many bytes
// from there on it keeps in a row.
struct Place {
    std::uint64_t at;
    std::uint64_t run;
    bool kept;
};

Place place_of(std::uint64_t at, std::uint64_t length)
{
    switch (medium.mode) {
    case Mode::wrap: {
        const std::uint64_t inside = at % medium.real;
        return {inside, std::min(length, medium.real - inside), true};
    }
    case Mode::drop:
        if (at >= medium.real)
            return {at, length, false};
        return {at, std::min(length, medium.real - at), true};
    case Mode::plain:
        break;
    }
    return {at, length, true};
}

// The length of a transfer at `offset` within the claimed size.
std::uint64_t clipped(std::size_t size, off_t offset)
{
    const auto at = static_cast<std::uint64_t>(offset);
    return at >= medium.claimed ? 0 : std::min<std::uint64_t>(size, medium.claimed - at);
}

int medium_read(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info*)
{
    const std::uint64_t length = clipped(size, offset);
    auto at = static_cast<std::uint64_t>(offset);
    for (std::uint64_t done = 0; done < length;) {
        const Place place = place_of(at, length - done);
        int failed = 0;
        if (place.kept || medium.beyond == Beyond::held)
            failed = read_backing(buffer + done, place.run, place.at);
        else
            std::memset(buffer + done, medium.beyond == Beyond::ones ? 0xFF : 0x00, place.run);
        if (failed != 0)
            return failed;
        done += place.run;
        at += place.run;
    }
    return static_cast<int>(length);
}

int medium_write(const char*, const char* buffer, std::size_t size, off_t offset, fuse_file_info*)
{
    const std::uint64_t length = clipped(size, offset);
    if (length == 0 && size > 0)
        return -ENOSPC;
    auto at = static_cast<std::uint64_t>(offset);
    for (std::uint64_t done = 0; done < length;) {
        const Place place = place_of(at, length - done);
        if (place.kept)
            if (const int failed = write_backing(buffer + done, place.run, place.at); failed != 0)
                return failed;
        done += place.run;
        at += place.run;
    }
    return static_cast<int>(length);
}

int medium_getattr(const char* path, struct stat* status, fuse_file_info*)
{
    *status = {};
    status->st_uid = getuid();
    status->st_gid = getgid();
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, SERVED_PATH) != 0)
        return -ENOENT;
    status->st_mode = S_IFREG | 0644;
    status->st_nlink = 1;
    status->st_size = static_cast<off_t>(medium.claimed);
    status->st_blocks = static_cast<blkcnt_t>((medium.claimed + 511) / 512);
    return 0;
}

int medium_readdir(const char* path, void* entries, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(entries, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(entries, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(entries, SERVED_PATH + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int medium_open(const char* path, fuse_file_info* file)
{
    if (std::strcmp(path, SERVED_PATH) != 0)
        return -ENOENT;
    file->direct_io = 1;
    file->keep_cache = 0;
    return 0;
}

int medium_fsync(const char*, int, fuse_file_info*)
{
    return fsync(medium.backing) == 0 ? 0 : -errno;
}

void* medium_init(fuse_conn_info*, fuse_config* config)
{
    config->direct_io = 1;
    config->kernel_cache = 0;
    config->auto_cache = 0;
    return nullptr;
}

bool parse_size(const char* text, std::uint64_t& size)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
        return false;
    size = value;
    return true;
}

bool starts(const char* argument, const char* prefix, const char*& rest)
{
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0)
        return false;
    rest = argument + length;
    return true;
}

// Takes this program's own options out of argv and leaves libfuse's.
bool read_options(int& argc, char** argv, std::string& backing, std::string& problem)
{
    bool claimed = false;
    bool real = false;
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        const char* value = nullptr;
        if (starts(argument, "--mode=", value)) {
            const std::string mode = value;
            if (mode == "wrap")
                medium.mode = Mode::wrap;
            else if (mode == "drop")
                medium.mode = Mode::drop;
            else if (mode == "plain")
                medium.mode = Mode::plain;
            else
                problem = "unknown mode " + mode;
        } else if (starts(argument, "--beyond=", value)) {
            const std::string beyond = value;
            if (beyond == "zeros")
                medium.beyond = Beyond::zeros;
            else if (beyond == "ones")
                medium.beyond = Beyond::ones;
            else if (beyond == "held")
                medium.beyond = Beyond::held;
            else
                problem = "unknown --beyond " + beyond;
        } else if (starts(argument, "--claimed=", value)) {
            claimed = parse_size(value, medium.claimed);
        } else if (starts(argument, "--real=", value)) {
            real = parse_size(value, medium.real);
        } else if (starts(argument, "--backing=", value)) {
            backing = value;
        } else {
            argv[kept++] = argv[index];
        }
    }
    argc = kept;
    if (!problem.empty())
        return false;
    if (!claimed || !real || medium.real == 0 || medium.real > medium.claimed)
        problem = "--claimed=S and --real=W are needed, with 0 < W <= S";
    else if (medium.mode == Mode::plain && medium.real != medium.claimed)
        problem = "a plain medium holds what it claims: W = S";
    else if (medium.beyond == Beyond::held && backing.empty())
        problem = "--beyond=held needs --backing";
    return problem.empty();
}

// The backing, long enough for every byte the medium can return; a file
// that was shorter is lengthened with zeros, what it held kept.
bool open_backing(const std::string& path, std::string& problem)
{
    const std::uint64_t needed =
        medium.mode == Mode::drop && medium.beyond == Beyond::held ? medium.claimed : medium.real;
    medium.backing = path.empty() ? memfd_create("fake-medium", MFD_CLOEXEC)
                                  : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct stat status;
    if (medium.backing < 0 || fstat(medium.backing, &status) != 0) {
        problem = "cannot open the backing " + (path.empty() ? std::string("memory") : path) + ": " +
                  std::strerror(errno);
        return false;
    }
    if (static_cast<std::uint64_t>(status.st_size) < needed &&
        ftruncate(medium.backing, static_cast<off_t>(needed)) != 0) {
        problem = "cannot size the backing: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string backing;
    std::string problem;
    if (!read_options(argc, argv, backing, problem) || !open_backing(backing, problem)) {
        std::fprintf(stderr, "fake_medium_fuse: %s\n", problem.c_str());
        return 2;
    }
    fuse_operations operations{};
    operations.getattr = medium_getattr;
    operations.open = medium_open;
    operations.read = medium_read;
    operations.write = medium_write;
    operations.fsync = medium_fsync;
    operations.readdir = medium_readdir;
    operations.init = medium_init;
    return fuse_main(argc, argv, &operations, nullptr);
}
