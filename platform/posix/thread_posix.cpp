#include <cerrno>
#include <csignal>
#include <new>
#include <pthread.h>
#include <semaphore.h>

#include "platform/platform.h"

namespace platform {

struct Thread {
    pthread_t id;
    void (*work)(void*);
    void* context;
};

struct Semaphore {
    sem_t count;
};

namespace {

void* run_work(void* argument)
{
    const Thread* const thread = static_cast<const Thread*>(argument);
    thread->work(thread->context);
    return nullptr;
}

} // namespace

Thread* start_thread(void (*work)(void*), void* context)
{
    auto* const thread = new (std::nothrow) Thread{pthread_t{}, work, context};
    if (thread == nullptr)
        return nullptr;
    // A thread starts with the signals blocked that are blocked here: all of
    // them, so that they keep reaching the threads that answer them.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const int failure = pthread_create(&thread->id, nullptr, run_work, thread);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (failure != 0) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void join_thread(Thread* thread)
{
    pthread_join(thread->id, nullptr);
    delete thread;
}

Semaphore* make_semaphore(unsigned count)
{
    auto* const semaphore = new (std::nothrow) Semaphore;
    if (semaphore != nullptr && sem_init(&semaphore->count, 0, count) != 0) {
        delete semaphore;
        return nullptr;
    }
    return semaphore;
}

void take_one(Semaphore* semaphore)
{
    // A signal may end the wait early; the count is still there to take.
    while (sem_wait(&semaphore->count) != 0 && errno == EINTR) {
    }
}

void give_one(Semaphore* semaphore)
{
    sem_post(&semaphore->count);
}

void free_semaphore(Semaphore* semaphore)
{
    sem_destroy(&semaphore->count);
    delete semaphore;
}

} // namespace platform
