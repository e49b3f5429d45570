#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/file_system_type.h"

namespace {

std::string last_failure;

void note_failure(const char* text)
{
    last_failure = text;
}

bool is_block_device(const char* path, dev_t& device)
{
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISBLK(status.st_mode))
        return false;
    device = status.st_rdev;
    return true;
}

// The first line of a small file of sysfs, without its line end.
std::string first_line(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr)
        return {};
    char line[64] = "";
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return {};
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

bool parse_device_number(const std::string& text, dev_t& device)
{
    unsigned major_number = 0;
    unsigned minor_number = 0;
    char end = '\0';
    if (std::sscanf(text.c_str(), "%u:%u%c", &major_number, &minor_number, &end) != 2)
        return false;
    device = makedev(major_number, minor_number);
    return true;
}

// The device and its partitions, which the kernel lists as directories of
// the device's own in sysfs, each with its number in `dev`. A partition
// given as the device has none.
std::vector<dev_t> device_and_partitions(dev_t device)
{
    std::vector<dev_t> devices{device};
    const std::string directory =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
        return devices;
    while (const dirent* entry = readdir(listing)) {
        const std::string part = directory + "/" + entry->d_name;
        dev_t partition;
        if (entry->d_name[0] != '.' && access((part + "/partition").c_str(), F_OK) == 0 &&
            parse_device_number(first_line(part + "/dev"), partition))
            devices.push_back(partition);
    }
    closedir(listing);
    return devices;
}

// A field of the mount table as written, with the spaces, tabs, line ends
// and backslashes the kernel writes as octal escapes put back.
std::string unescaped(const std::string& field)
{
    const auto octal = [&field](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && at + 3 < field.size() && octal(at + 1) && octal(at + 2) && octal(at + 3)) {
            text += static_cast<char>((field[at + 1] - '0') << 6 | (field[at + 2] - '0') << 3 | (field[at + 3] - '0'));
            at += 3;
        } else {
            text += field[at];
        }
    }
    return text;
}

std::vector<std::string> fields_of(const char* line)
{
    std::vector<std::string> fields;
    const char* at = line;
    while (*at != '\0') {
        while (*at == ' ' || *at == '\n')
            ++at;
        const char* end = at;
        while (*end != '\0' && *end != ' ' && *end != '\n')
            ++end;
        if (end != at)
            fields.emplace_back(at, end);
        at = end;
    }
    return fields;
}

// Whether the mount described by a line of /proc/self/mountinfo lies on one
// of `devices`, and if so where. The line gives the device number of the
// mounted file system, which is the device's for every file system on a
// single device; the source, when it names a block device, covers those
// that number their mounts otherwise (btrfs).
bool mount_on(const std::vector<std::string>& fields, const std::vector<dev_t>& devices, std::string& where)
{
    // Number, parent, device, root, mount point and options; then optional
    // fields up to a lone "-", the type and the source.
    if (fields.size() < 9)
        return false;
    const auto separator = std::find(fields.begin() + 6, fields.end(), "-");
    if (fields.end() - separator < 3)
        return false;
    const std::string source = unescaped(*(separator + 2));
    dev_t mounted;
    bool on_device = parse_device_number(fields[2], mounted) &&
                     std::find(devices.begin(), devices.end(), mounted) != devices.end();
    if (!on_device && source.starts_with('/') && is_block_device(source.c_str(), mounted))
        on_device = std::find(devices.begin(), devices.end(), mounted) != devices.end();
    if (on_device)
        where = source + " on " + unescaped(fields[4]);
    return on_device;
}

int open_with_retry(const char* path, int flags)
{
    int descriptor;
    do
        descriptor = open(path, flags);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

platform::DeviceRefusal refusal_of(int error)
{
    switch (error) {
    case EBUSY:
        return platform::DeviceRefusal::busy;
    case EACCES:
    case EPERM:
        return platform::DeviceRefusal::permission;
    default:
        return platform::DeviceRefusal::other;
    }
}

// Whether the descriptor was opened on a block device: a name can be
// turned to something else between the look at it and the opening.
bool opened_a_block_device(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISBLK(status.st_mode);
}

bool is_part_name(const char* name)
{
    return std::strlen(name) == 10 && std::all_of(name, name + 6, [](char c) { return c >= '0' && c <= '9'; }) &&
           std::strcmp(name + 6, ".fgd") == 0;
}

} // namespace

namespace platform {

PathKind path_kind(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
    if (S_ISREG(status.st_mode))
        return PathKind::regular_file;
    if (S_ISDIR(status.st_mode))
        return PathKind::directory;
    if (S_ISBLK(status.st_mode))
        return PathKind::block_device;
    if (S_ISFIFO(status.st_mode))
        return PathKind::fifo;
    return PathKind::other;
}

std::string mount_of_device(const char* path)
{
    dev_t device;
    if (!is_block_device(path, device))
        return {};
    const std::vector<dev_t> devices = device_and_partitions(device);
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return {};
    std::string where;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (where.empty() && getline(&line, &capacity, table) > 0)
        mount_on(fields_of(line), devices, where);
    std::free(line);
    std::fclose(table);
    return where;
}

FileHandle open_device_for_writing(const char* path, DeviceRefusal& why)
{
    struct stat status;
    if (stat(path, &status) != 0) {
        why = refusal_of(errno);
        note_failure(std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!S_ISBLK(status.st_mode)) {
        why = DeviceRefusal::not_a_device;
        note_failure("Not a block device");
        return INVALID_HANDLE_VALUE;
    }
    // A mount found here is named in the refusal; one in another mount
    // namespace, or one made from here on, meets the exclusive opening,
    // which then fails as busy and keeps new mounts out while it lasts.
    const std::string mounted = mount_of_device(path);
    if (!mounted.empty()) {
        why = DeviceRefusal::mounted;
        note_failure(mounted.c_str());
        return INVALID_HANDLE_VALUE;
    }
    // Opened blocking, as the writes to files are once claimed: the name
    // was a block device a moment ago, whose opening does not wait.
    const int descriptor = open_with_retry(path, O_WRONLY | O_EXCL | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        why = refusal_of(errno);
        note_failure(std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!opened_a_block_device(descriptor)) {
        close(descriptor);
        why = DeviceRefusal::not_a_device;
        note_failure("Not a block device");
        return INVALID_HANDLE_VALUE;
    }
    why = DeviceRefusal::none;
    return descriptor;
}

bool device_size(FileHandle device, std::uint64_t& size)
{
    std::uint64_t bytes = 0;
    if (ioctl(static_cast<int>(device), BLKGETSIZE64, &bytes) != 0) {
        note_failure(std::strerror(errno));
        return false;
    }
    size = bytes;
    return true;
}

FileHandle open_device_for_reading(const char* path, std::uint64_t& size, bool& mounted)
{
    struct stat status;
    if (stat(path, &status) != 0) {
        note_failure(std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!S_ISBLK(status.st_mode)) {
        note_failure("Not a block device");
        return INVALID_HANDLE_VALUE;
    }
    const int descriptor = open_with_retry(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        note_failure(std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!opened_a_block_device(descriptor)) {
        close(descriptor);
        note_failure("Not a block device");
        return INVALID_HANDLE_VALUE;
    }
    if (!device_size(descriptor, size)) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    mounted = !mount_of_device(path).empty();
    // Read once from start to end, as a file is.
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    return descriptor;
}

FileHandle open_fifo_for_reading(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0) {
        note_failure(std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!S_ISFIFO(status.st_mode)) {
        note_failure("Not a FIFO");
        return INVALID_HANDLE_VALUE;
    }
    // Blocking: the opening waits for a writer, and every read for data, as
    // at a pipe on standard input. Opened without waiting, a read before the
    // writer came would find the end at once.
    const int descriptor = open_with_retry(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        note_failure(std::strerror(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        close(descriptor);
        note_failure("Not a FIFO");
        return INVALID_HANDLE_VALUE;
    }
    return descriptor;
}

const char* media_failure()
{
    return last_failure.c_str();
}

std::vector<std::string> set_part_names(const char* directory)
{
    std::vector<std::string> names;
    last_failure.clear();
    DIR* listing = opendir(directory);
    if (listing == nullptr) {
        note_failure(std::strerror(errno));
        return names;
    }
    while (const dirent* entry = readdir(listing))
        if (is_part_name(entry->d_name))
            names.emplace_back(entry->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t largest_file_size(const char* path)
{
    std::uint32_t type = 0;
    // vfat and msdos alike; exFAT holds larger files.
    if (posix::file_system_type(path, type) && type == MSDOS_SUPER_MAGIC)
        return FAT_LARGEST_FILE;
    return UINT64_MAX;
}

} // namespace platform
