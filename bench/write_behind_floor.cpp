// The least a writer of 1,000,000-byte buffers can cost on a real disk when
// it keeps the data moving to the disk: filegen's own write-behind (the same
// window and calls) behind plain writes of one zeroed buffer, and the wait
// for the disk at the end. An optional window in MiB measures other windows.
// Usage: write_behind_floor FILE BYTES [WINDOW_MIB]
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "disk/write_behind.h"

using namespace disk;

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE BYTES [WINDOW_MIB]\n", argv[0]);
        return 2;
    }
    constexpr std::size_t SECTION = 1000000;
    const unsigned long long size = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t window =
        argc == 4 ? std::strtoull(argv[3], nullptr, 10) << 20 : disk::WRITE_BEHIND_WINDOW;

    // Written to, so its pages are resident like those of a filled buffer.
    const std::vector<char> buffer(SECTION);
    const int file = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        std::perror(argv[1]);
        return 1;
    }
    disk::WriteBehind behind = disk::begin_write_behind(file, window);
    for (unsigned long long written = 0; written < size;) {
        const std::size_t length = size - written < SECTION ? size - written : SECTION;
        const ssize_t count = write(file, buffer.data(), length);
        if (count <= 0) {
            std::perror("write");
            return 1;
        }
        written += static_cast<unsigned long long>(count);
        if (!disk::note_written(behind, written)) {
            std::fprintf(stderr, "writeback failed\n");
            return 1;
        }
    }
    if (!disk::finish_write_behind(behind, size)) {
        std::fprintf(stderr, "fdatasync failed\n");
        return 1;
    }
    return close(file) == 0 ? 0 : 1;
}
