/*
 * Hands reads to the kernel and collects their outcomes one at a time, through whichever interface
 * the first start manages to set up: io_uring first, then the older asynchronous context, then
 * none. With none, every start returns false and the caller reads itself. The choice, and the ring
 * or context it set up, stay in file-level state for the rest of the process and are never tried
 * again. Each read is tagged with its buffer's address, so wait_for_one gives back the buffer
 * whose read ended. A wait_for_one before any start finds no way chosen and fails with EINVAL.
 */
#include "platform/posix/background_reads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/aio_abi.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Room for every read on its way, and their outcomes.
constexpr unsigned READS = platform::MEDIUM_READS_AT_ONCE;

// io_uring: requests and outcomes pass through two rings shared with the
// kernel. Chosen first because a process that used the older interface
// waits for the kernel to retire its context when it exits, tens of
// milliseconds, which a check of a small file would mostly spend there.
struct SharedRing {
    // The descriptor and pointers into the two shared mappings. The masks are copied once because
    // the kernel fixes them at setup, and ring positions wrap by masking a free-running counter.
    int descriptor = -1;
    unsigned* submission_tail = nullptr;
    unsigned submission_mask = 0;
    unsigned* submission_array = nullptr;
    io_uring_sqe* requests = nullptr;
    unsigned* completion_head = nullptr;
    unsigned* completion_tail = nullptr;
    unsigned completion_mask = 0;
    io_uring_cqe* outcomes = nullptr;
};

// The kernel gives byte offsets into the mapping, hence the char arithmetic before the cast.
template <typename T>
T* at(void* base, std::uint32_t offset)
{
    return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

bool set_up_ring(SharedRing& ring)
{
    io_uring_params parameters{};
    const long descriptor = syscall(__NR_io_uring_setup, READS, &parameters);
    if (descriptor < 0)
        return false;
    // Reads at a given offset into one buffer came with this feature's
    // kernel; the single mapping of both rings a little earlier.
    const unsigned needed = IORING_FEAT_SINGLE_MMAP | IORING_FEAT_RW_CUR_POS;
    // Both rings share one mapping under IORING_FEAT_SINGLE_MMAP, so the mapping must reach the
    // further of the submission array's end and the outcome array's end.
    const std::size_t submission_bytes = parameters.sq_off.array + parameters.sq_entries * sizeof(unsigned);
    const std::size_t completion_bytes = parameters.cq_off.cqes + parameters.cq_entries * sizeof(io_uring_cqe);
    const std::size_t ring_bytes = std::max(submission_bytes, completion_bytes);
    void* rings = MAP_FAILED;
    void* requests = MAP_FAILED;
    if ((parameters.features & needed) == needed) {
        rings = mmap(nullptr, ring_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                     static_cast<int>(descriptor), IORING_OFF_SQ_RING);
        requests = mmap(nullptr, parameters.sq_entries * sizeof(io_uring_sqe), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_POPULATE, static_cast<int>(descriptor), IORING_OFF_SQES);
    }
    // On a failure, whatever was mapped and the descriptor are released, so chosen_way can go on
    // to the older interface with nothing left behind.
    if (rings == MAP_FAILED || requests == MAP_FAILED) {
        if (rings != MAP_FAILED)
            munmap(rings, ring_bytes);
        if (requests != MAP_FAILED)
            munmap(requests, parameters.sq_entries * sizeof(io_uring_sqe));
        close(static_cast<int>(descriptor));
        return false;
    }
    ring.descriptor = static_cast<int>(descriptor);
    ring.submission_tail = at<unsigned>(rings, parameters.sq_off.tail);
    ring.submission_mask = *at<unsigned>(rings, parameters.sq_off.ring_mask);
    ring.submission_array = at<unsigned>(rings, parameters.sq_off.array);
    ring.requests = static_cast<io_uring_sqe*>(requests);
    ring.completion_head = at<unsigned>(rings, parameters.cq_off.head);
    ring.completion_tail = at<unsigned>(rings, parameters.cq_off.tail);
    ring.completion_mask = *at<unsigned>(rings, parameters.cq_off.ring_mask);
    ring.outcomes = at<io_uring_cqe>(rings, parameters.cq_off.cqes);
    return true;
}

bool ring_start(SharedRing& ring, int file, void* data, std::uint32_t length, std::uint64_t offset)
{
    std::atomic_ref<unsigned> tail(*ring.submission_tail);
    // The slot comes from the free-running tail wrapped by the mask; user_data carries the buffer
    // address back in the outcome.
    const unsigned slot = tail.load(std::memory_order_relaxed) & ring.submission_mask;
    io_uring_sqe& request = ring.requests[slot];
    std::memset(&request, 0, sizeof request);
    request.opcode = IORING_OP_READ;
    request.fd = file;
    request.addr = reinterpret_cast<std::uintptr_t>(data);
    request.len = length;
    request.off = offset;
    request.user_data = reinterpret_cast<std::uintptr_t>(data);
    ring.submission_array[slot] = slot;
    // The release store makes the filled request visible before the kernel can see the new tail.
    // io_uring_enter then submits exactly one request and is retried when a signal interrupts it.
    tail.store(tail.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    long taken;
    do
        taken = syscall(__NR_io_uring_enter, ring.descriptor, 1, 0, 0, nullptr, 0);
    while (taken < 0 && errno == EINTR);
    if (taken == 1)
        return true;
    // Not taken: the request is withdrawn, the caller reads at once.
    tail.store(tail.load(std::memory_order_relaxed) - 1, std::memory_order_release);
    return false;
}

bool ring_wait(SharedRing& ring, const void*& data, std::int64_t& result)
{
    std::atomic_ref<unsigned> head(*ring.completion_head);
    std::atomic_ref<unsigned> tail(*ring.completion_tail);
    for (;;) {
        const unsigned next = head.load(std::memory_order_relaxed);
        // The acquire load pairs with the kernel's store of the tail, so the outcome read after it
        // is complete. Storing head plus one with release hands the slot back to the kernel. The
        // res field is the byte count or a negated error number.
        if (next != tail.load(std::memory_order_acquire)) {
            const io_uring_cqe& outcome = ring.outcomes[next & ring.completion_mask];
            data = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(outcome.user_data));
            result = outcome.res;
            head.store(next + 1, std::memory_order_release);
            return true;
        }
        // With no outcome ready, this blocks until at least one arrives, then loops to take it; an
        // interrupted wait is simply repeated.
        if (syscall(__NR_io_uring_enter, ring.descriptor, 0, 1, IORING_ENTER_GETEVENTS, nullptr, 0) < 0 &&
            errno != EINTR)
            return false;
    }
}

// The older asynchronous reads, where io_uring is missing or forbidden.
bool set_up_context(aio_context_t& context)
{
    // Asks for a context holding READS reads at once; a failure here leaves Way::none.
    return syscall(SYS_io_setup, READS, &context) == 0;
}

bool context_start(aio_context_t context, int file, void* data, std::uint32_t length, std::uint64_t offset)
{
    iocb request{};
    request.aio_data = reinterpret_cast<std::uintptr_t>(data);
    request.aio_lio_opcode = IOCB_CMD_PREAD;
    request.aio_fildes = static_cast<std::uint32_t>(file);
    request.aio_buf = reinterpret_cast<std::uintptr_t>(data);
    request.aio_nbytes = length;
    request.aio_offset = static_cast<std::int64_t>(offset);
    iocb* requests[] = {&request};
    // io_submit returns how many requests it took; anything but one, including -1, sends the
    // caller to read itself.
    return syscall(SYS_io_submit, context, 1, requests) == 1;
}

bool context_wait(aio_context_t context, const void*& data, std::int64_t& result)
{
    for (;;) {
        io_event event{};
        // Waits with no timeout for exactly one event. After the interrupt retry, a count other
        // than one is a failure.
        const long count = syscall(SYS_io_getevents, context, 1, 1, &event, nullptr);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != 1)
            return false;
        data = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(event.data));
        result = event.res;
        return true;
    }
}

enum class Way { untried, ring, context, none };
Way way = Way::untried;
SharedRing ring;
aio_context_t context = 0;

Way chosen_way()
{
    // Decided only on the first call; later calls return the recorded choice even when it is none.
    if (way == Way::untried)
        way = set_up_ring(ring) ? Way::ring : set_up_context(context) ? Way::context : Way::none;
    return way;
}

} // namespace

namespace background_reads {

bool start(int file, void* data, std::uint32_t length, std::uint64_t offset)
{
    switch (chosen_way()) {
    case Way::ring:
        return ring_start(ring, file, data, length, offset);
    case Way::context:
        return context_start(context, file, data, length, offset);
    default:
        return false;
    }
}

bool wait_for_one(const void*& data, std::int64_t& result)
{
    // Reads way directly rather than through chosen_way, so no setup happens here.
    switch (way) {
    case Way::ring:
        return ring_wait(ring, data, result);
    case Way::context:
        return context_wait(context, data, result);
    default:
        errno = EINVAL;
        return false;
    }
}

} // namespace background_reads
