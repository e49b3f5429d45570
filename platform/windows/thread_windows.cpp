/*
 * Wraps the system's threads and counting semaphores behind the platform's Thread and Semaphore
 * records. Each record is allocated without throwing and freed by its own release call.
 * start_thread passes the whole Thread record to run_work, which calls the work with its context
 * on the new thread. join_thread waits for the thread, closes its handle and deletes the record,
 * so it ends the record's life.
 */
#include "platform/windows/windows_api.h"

#include <climits>
#include <new>

namespace platform {

// Lives on the heap from start_thread until join_thread, because run_work reads work and context
// from it on the new thread.
struct Thread {
    HANDLE handle;
    void (*work)(void*);
    void* context;
};

struct Semaphore {
    HANDLE handle;
};

namespace {

// The record stays valid for the whole call, since join_thread waits for the thread before
// deleting it.
DWORD WINAPI run_work(void* argument)
{
    const Thread* const thread = static_cast<const Thread*>(argument);
    thread->work(thread->context);
    return 0;
}

} // namespace

// Console events (Ctrl+C, a closed console) come on threads the system
// starts; a thread of the program's own takes none of them.
Thread* start_thread(void (*work)(void*), void* context)
{
    auto* const thread = new (std::nothrow) Thread{nullptr, work, context};
    if (thread == nullptr)
        return nullptr;
    // The thread may start running before its handle is stored here, which is fine because
    // run_work reads only work and context, both set at allocation.
    thread->handle = CreateThread(nullptr, 0, run_work, thread, 0, nullptr);
    if (thread->handle == nullptr) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void join_thread(Thread* thread)
{
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

Semaphore* make_semaphore(unsigned count)
{
    auto* const semaphore = new (std::nothrow) Semaphore{nullptr};
    if (semaphore == nullptr)
        return nullptr;
    // The semaphore starts with `count` permits, and give_one may raise that up to LONG_MAX.
    semaphore->handle = CreateSemaphoreW(nullptr, static_cast<LONG>(count), LONG_MAX, nullptr);
    if (semaphore->handle == nullptr) {
        delete semaphore;
        return nullptr;
    }
    return semaphore;
}

void take_one(Semaphore* semaphore)
{
    // Blocks, with no time limit, until a permit is there, then takes it.
    WaitForSingleObject(semaphore->handle, INFINITE);
}

void give_one(Semaphore* semaphore)
{
    ReleaseSemaphore(semaphore->handle, 1, nullptr);
}

void free_semaphore(Semaphore* semaphore)
{
    CloseHandle(semaphore->handle);
    delete semaphore;
}

} // namespace platform
