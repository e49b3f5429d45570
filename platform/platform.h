// The thin layer between the program and its operating system: the console,
// standard input at byte level, the output file, the free-space query, page
// allocation, the interrupt and the two ways of ending the process.
//
// One implementation per platform (platform/posix, platform/windows); the
// rest of the program sees nothing but these plain functions. Texts, names
// among them, are UTF-8 on every platform; where the system speaks UTF-16
// (Windows), the layer converts at its calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Checks the arguments of a function that takes a printf format, by the
// rules of the C library the program is built with (mingw's own printf on
// Windows, whose rules are GNU's).
#if defined(__MINGW32__)
#define PLATFORM_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(gnu_printf, format_index, first_argument)))
#else
#define PLATFORM_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))
#endif

// The platform's file handle, widened to an integer so that the run state can
// hold it atomically. All bits set means that no file is open.
using FileHandle = std::intptr_t;
inline constexpr FileHandle INVALID_HANDLE_VALUE = -1;

namespace platform {

// Whether standard output is open; asked before prepare_process(), which
// puts the null device in the place of a closed one.
bool standard_output_is_open();
// Whether standard output is a console, where file data would only garble
// the screen.
bool standard_output_is_console();
// Standard output, to be written like a file created for writing (in
// binary mode, where the platform has another).
FileHandle standard_output_for_writing();

// Process set-up, before anything else runs: reopens closed standard
// descriptors on the null device and ignores a broken pipe.
void prepare_process();

// The program's arguments in UTF-8, for main to use in place of its own
// `argv`: on Windows read from the command line the system keeps in UTF-16,
// since the narrow arguments hold only what the ANSI code page can say;
// elsewhere `argv` itself. Sets `argc` to their count; they last as long as
// the process.
char** utf8_arguments(int& argc, char** argv);

// Calls `handler(2)` on a thread of its own when the interrupt (Ctrl+C)
// arrives; a second interrupt then ends the process by default handling.
// Where the system has job control and other ending signals, their default
// stop or end comes only after the terminal has been given back.
void hook_interrupt(void (*handler)(int));

// Claims the end of the process for the calling thread. A thread that comes
// second (the main flow while the interrupt is ending the run, say) never
// returns from here; the first one may call it again. On POSIX, from the
// claim on no other thread starts a write to a file.
void claim_process_end();

// Ends the process with `status` after flushing both standard streams and
// restoring the terminal: at once, or through the orderly exit.
[[noreturn]] void end_at_once(int status);
[[noreturn]] void end_orderly(int status);

// Console.
void clear_screen();
// fprintf on standard output or standard error, for a text that may hold a
// name: on a console it shows the UTF-8 as the characters it stands for
// (Windows: WriteConsoleW), where the C library would hand the bytes to the
// console's own code page; redirected, the bytes go as they are.
void print(std::FILE* stream, const char* format, ...) PLATFORM_PRINTF_FORMAT(2, 3);
// Drops what standard input holds buffered and, at a terminal, what was typed
// ahead; an end of input stays in force.
void discard_input();
// One key straight from the console, without echo or Enter; Ctrl+C is 3.
// A special key gives 0xE0 and then its code on the next call. -1 when no
// key can come (no console, or the console reported end of input).
int read_key();

// Standard input a byte at a time: the next byte (0..255), or -1 at the end
// of input, after which every further call returns -1 at once. Typed text is
// UTF-8 (on Windows, a console's line is read in UTF-16 and converted;
// redirected input comes as its bytes are).
int read_input_byte();
// Puts the last byte read back, so that the next read returns it again.
void unread_input_byte(int byte);

// The bytes a buffer takes for the longest full path the platform allows,
// terminator included. On Windows the limit counts UTF-16 units, each of
// which takes up to 3 bytes in UTF-8.
std::size_t path_limit();
// Makes `name` an absolute path in `result` (of `result_size` bytes); leaves
// `result` empty when the path does not fit, in the buffer or within the
// platform's limit.
void full_path(const char* name, char* result, std::size_t result_size);

// Creates the file, or empties it if it exists, for exclusive use by this run.
FileHandle create_file(const char* path);
// From here on, files this process creates may be opened for reading by
// others while it writes them (a check beside the writing); otherwise they
// are its alone. Where a lock keeps only other runs out (POSIX), readers are
// let in already.
void let_readers_in();
// The size of the file at `path`; false when it cannot be told.
bool file_size(const char* path, std::uint64_t& size);
// Whether two names lead to one existing file, whatever links or spellings
// lie between them.
bool same_file(const char* first, const char* second);
// Writes up to `length` bytes from `data` with one synchronous request.
// Returns false on failure; otherwise `written` holds what was accepted.
bool write_file(FileHandle file, const void* data, std::uint32_t length, std::uint32_t& written);
// Closes the file; false when the system reports a failure at the close
// (some report data they could not store only then). On POSIX it first lets
// a write in progress on another thread return, waiting a few seconds at
// most.
bool close_file(FileHandle file);
void remove_file(const char* path);

// Opens an existing regular file for reading and tells its size. On failure
// INVALID_HANDLE_VALUE, and read_failure() says why.
FileHandle open_file_for_reading(const char* path, std::uint64_t& size);
// Reads up to `length` bytes with one request; false on failure (see
// read_failure()), otherwise `got` holds what came, 0 at the end of the file.
bool read_file(FileHandle file, void* data, std::uint32_t length, std::uint32_t& got);
// Standard input, to be read like a file opened for reading (in binary
// mode, where the platform has another).
FileHandle standard_input_for_reading();
// Reads up to `length` bytes from `offset` with one request, without moving
// the place where read_file goes on; false on failure (see read_failure()),
// as it is on a stream, which has no offsets.
bool read_file_at(FileHandle file, std::uint64_t offset, void* data, std::uint32_t length, std::uint32_t& got);
// Why the last open_file_for_reading, read_file or read_file_at failed, in
// a few words.
const char* read_failure();

// The way from the page cache to the disk. Each call tells whether it was
// done, whether the platform or the file's volume does not do it (a volume
// without a disk, such as one in memory: the data is then as safe as it
// gets), or whether it failed: data that was accepted did not reach the disk.
enum class DiskStep { done, unsupported, failed };

// Starts writing the cached bytes [offset, offset + length) to the disk and
// returns without waiting.
DiskStep start_writeback(FileHandle file, std::uint64_t offset, std::uint64_t length);
// Returns once the bytes [offset, offset + length) are on the disk, writing
// those not yet on their way. A failure is reported once: later calls on the
// same file may not tell it again.
DiskStep wait_for_writeback(FileHandle file, std::uint64_t offset, std::uint64_t length);
// Waits until every byte written to the file is on the disk, with what it
// takes to read them back (the file's size).
DiskStep sync_file_data(FileHandle file);
// Drops the clean cached pages of [offset, offset + length) from the page
// cache; a length of 0 means up to the end of the file.
void drop_cached_range(FileHandle file, std::uint64_t offset, std::uint64_t length);
// Starts reading [offset, offset + length) into the page cache in the
// background, so that many scattered reads made next wait for the medium
// together rather than one after the other.
void read_ahead(FileHandle file, std::uint64_t offset, std::uint64_t length);
// How many of the first `size` bytes of the file the page cache holds.
std::uint64_t cached_bytes(FileHandle file, std::uint64_t size);

// Makes reads of a file opened for reading come from the medium, past the
// page cache, into buffers of allocate_pages() at offsets and of lengths
// that are whole pages (the last read of the file may come back short).
// False where that is not possible; the reads then go through the cache.
bool read_from_medium(FileHandle file);
// Why the last read_from_medium said no, in a few words, where the reads
// then come from the system's cache rather than the medium; null where
// dropping the file's pages before and behind the reads (drop_cached_range)
// takes them to the medium all the same, but for those cached_bytes counts.
const char* medium_refusal();
// Starts reading up to `length` bytes at `offset` of such a file into
// `data`, and returns at once where the platform can read in the background;
// up to MEDIUM_READS_AT_ONCE reads, each into a buffer of its own.
// finish_medium_read waits for the one into `data`: false on failure (see
// read_failure()), otherwise `got` holds what came, 0 at the end of the file.
inline constexpr int MEDIUM_READS_AT_ONCE = 16;
void start_medium_read(FileHandle file, void* data, std::uint32_t length, std::uint64_t offset);
bool finish_medium_read(const void* data, std::uint32_t& got);

// Seconds on a clock that only goes forward, from an arbitrary start.
double monotonic_seconds();
// Whether standard error is a console, where a line rewritten in place is
// worth showing.
bool error_stream_is_console();

// The total free bytes of the volume holding `path`; false on failure.
bool volume_free_space(const char* path, std::uint64_t& free_bytes);

// The value of the environment variable OS, or null when it is absent.
const char* os_variable();
// Whether this platform, when OS is absent, counts as a family whose files
// may reach 4 GiB and more.
bool large_files_without_os();

// 64 bits from the system's source of randomness, as unpredictable as it
// gives them; false when it gives none.
bool random_bits(std::uint64_t& bits);

// Committed, zeroed, read-write pages of at least `length` bytes; null on
// failure.
void* allocate_pages(std::size_t length);
void release_pages(void* pages, std::size_t length);

// Work beside the main flow, on a thread of its own that takes none of the
// process's signals: `work(context)` runs until it returns, and join_thread
// waits for that and lets the thread go. Null where no thread could be
// started.
struct Thread;
Thread* start_thread(void (*work)(void*), void* context);
void join_thread(Thread* thread);

// A count by which one thread hands work to another: take_one waits while it
// is 0, then lowers it; give_one raises it. Null where none could be made.
struct Semaphore;
Semaphore* make_semaphore(unsigned count);
void take_one(Semaphore* semaphore);
void give_one(Semaphore* semaphore);
void free_semaphore(Semaphore* semaphore);

// Creates `path` as a new, empty file for exclusive use by this run, as
// create_file does, but never opens one that exists. On failure
// INVALID_HANDLE_VALUE, and creation_failure() says why.
FileHandle create_new_file(const char* path);
// Whether the last create_new_file failed because the file exists, and why
// it failed, in a few words.
bool creation_failed_as_existing();
const char* creation_failure();

// Why the last write_file failed.
enum class WriteFailure { volume_full, file_too_large, other };
WriteFailure write_failure_kind();
// The same in a few words.
const char* write_failure();

// The bytes of the volume holding `path` that this process may still write:
// less than the free space where some is kept for the administrator, unless
// the process may write that too (root); false on failure.
bool volume_available_space(const char* path, std::uint64_t& available_bytes);
// Whether the volume holding `path` is a FAT volume, whose files end below
// 4 GiB.
bool volume_is_fat(const char* path);

// The columns of the console standard error shows on; 0 when unknown.
int error_stream_width();

// For a program that runs unattended, instead of hook_interrupt: the
// signals that ask the process to end (Ctrl+C, a termination request, a
// closed terminal) are only noted from here on, for the program to end in
// its own time, and a write in progress is never cut short by them; a
// second one ends the process at once. Every other signal (a quit, a stop)
// keeps its default action. A file that grows past a limit fails its write
// instead of ending the process.
void note_ending_signals();
// The signal noted, or 0.
int ending_signal();
// Ends the process by the signal noted, as if it had never been caught, so
// that the caller sees the same end.
[[noreturn]] void end_by_signal(int signal_number);

// Whole media: a device written from its first byte to its last, a FIFO
// named on the command line, a directory whose numbered files together
// stand for one medium.

// What a path names, links followed. `other` is anything else (a character
// device, a socket) and a name that cannot be looked at (under a directory
// this user may not search): opening it tells more.
enum class PathKind { missing, regular_file, directory, block_device, fifo, other };
PathKind path_kind(const char* path);

// Why a block device was not opened for writing.
enum class DeviceRefusal {
    none,
    // The device, or one of its partitions, is mounted here.
    mounted,
    // Another user of the device holds it for itself: a mount this process
    // cannot see, a partition in use, a program that opened it exclusively.
    busy,
    not_a_device,
    permission,
    // This platform writes no devices.
    not_supported,
    other,
};
// Opens the block device at `path` for writing from its first byte, held
// exclusively for as long as the handle is open: nothing mounts it or one
// of its partitions meanwhile. Refused while it or one of its partitions is
// mounted, or while another user holds it; on failure INVALID_HANDLE_VALUE,
// `why` says which, and media_failure() says it in a few words.
FileHandle open_device_for_writing(const char* path, DeviceRefusal& why);
// The size of the device open on `device`, in bytes; false when it cannot
// be told.
bool device_size(FileHandle device, std::uint64_t& size);
// Opens the block device at `path` for reading, like a file opened by
// open_file_for_reading (read_from_medium takes it too), and tells its size.
// A mounted device is opened all the same, with `mounted` set: what a
// mounted file system writes meanwhile changes what is read. On failure
// INVALID_HANDLE_VALUE, and media_failure() says why.
FileHandle open_device_for_reading(const char* path, std::uint64_t& size, bool& mounted);
// Where the block device at `path`, or one of its partitions, is mounted,
// as "<source> on <mount point>"; empty when neither is, or `path` is no
// block device.
std::string mount_of_device(const char* path);
// Opens the FIFO at `path` for reading as a stream, as standard input is
// read; waits until a writer opens it. On failure INVALID_HANDLE_VALUE, and
// media_failure() says why.
FileHandle open_fifo_for_reading(const char* path);
// Why the last of the calls above, or set_part_names, failed, in a few
// words.
const char* media_failure();

// The names of the files of a set in `directory`: six digits and ".fgd",
// in order. Every other name (lost+found, a system's own folders) is left
// out. Empty when there are none, or the directory cannot be read, which
// media_failure() then tells (it is empty otherwise).
std::vector<std::string> set_part_names(const char* directory);
// The largest file, in bytes, the file system of the volume holding `path`
// allows: FAT_LARGEST_FILE on FAT, otherwise (or when the volume cannot be
// asked) no limit, UINT64_MAX.
inline constexpr std::uint64_t FAT_LARGEST_FILE = 4294967295;
std::uint64_t largest_file_size(const char* path);

} // namespace platform
