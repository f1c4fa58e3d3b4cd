// A thread of the program's own, started on a plain function and joined when
// its owner goes. Starting and ending one takes no memory from the game's
// heap, so the game's pools see no allocation or release on the new thread.
#pragma once

enum class PlatThreadPriority {
    Normal,
    TimeCritical, // asked for; the host may refuse it, and the thread runs anyway
};

class PlatThread {
public:
    using Entry = void (*)(void* argument);

    PlatThread() = default;
    // Joins the thread when it still runs.
    ~PlatThread();
    PlatThread(const PlatThread&) = delete;
    PlatThread& operator=(const PlatThread&) = delete;

    // Runs entry(argument) on a new thread; false when none can be started.
    bool Start(Entry entry, void* argument, PlatThreadPriority priority = PlatThreadPriority::Normal);
    // Waits for the thread to end; nothing when none runs.
    void Join();
    bool Running() const { return running; }

private:
    static void* Run(void* self);

    Entry entry = nullptr;
    void* argument = nullptr;
    unsigned long handle = 0;
    bool running = false;
};
