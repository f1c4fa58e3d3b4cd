#include "PlatThread.h"

#include <pthread.h>
#include <sched.h>

static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a thread handle fits its field");

PlatThread::~PlatThread() {
    Join();
}

void* PlatThread::Run(void* self) {
    const auto* thread = static_cast<const PlatThread*>(self);
    thread->entry(thread->argument);
    return nullptr;
}

bool PlatThread::Start(Entry function, void* data, PlatThreadPriority priority) {
    if (running || function == nullptr) {
        return false;
    }
    // The thread finds its entry in this object, which outlives it (the
    // destructor joins), so nothing is allocated to hand it over.
    entry = function;
    argument = data;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &PlatThread::Run, this) != 0) {
        return false;
    }
    if (priority == PlatThreadPriority::TimeCritical) {
        // Real-time scheduling needs a privilege most users lack; without it
        // the thread keeps the normal priority.
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
        pthread_setschedparam(thread, SCHED_FIFO, &param);
    }
    handle = static_cast<unsigned long>(thread);
    running = true;
    return true;
}

void PlatThread::Join() {
    if (running) {
        pthread_join(static_cast<pthread_t>(handle), nullptr);
        running = false;
    }
}
