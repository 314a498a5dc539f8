#pragma once
// The ordered queue of mixer calls of the Audio that has the device, and the thread that runs them.
//
// Every SDL_mixer call takes the audio device's lock, which the device's thread holds for as long
// as it mixes a buffer. The frame thread therefore never calls the mixer itself: it appends a
// command here and goes on. The queue's lock is held only to push or pop, never while a command
// runs, so a push never waits for the mixer. Commands run one at a time in the order they were
// pushed, so a play, a halt and a free of the same samples reach the mixer in that order.
//
// A command may fail (the mixer refuses a start, say). It does not log (the log belongs to the
// frame thread): it adds its warning to the list it is handed, and the frame thread takes the
// warnings with takeWarnings().

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class MixerCommands {
public:
    using Warnings = std::vector<std::string>;
    using Command = std::function<void(Warnings&)>;

    /// Starts the command thread.
    MixerCommands();
    /// Runs every command still queued, then stops the thread.
    ~MixerCommands();
    MixerCommands(const MixerCommands&) = delete;
    MixerCommands& operator=(const MixerCommands&) = delete;

    void push(Command command);
    /// Waits until every command pushed so far has run. For closing and for tests that look at
    /// the mixer itself; the frame step never needs it.
    void waitUntilIdle();
    /// The warnings of the commands run since the last call, oldest first. Without any it takes
    /// no lock, so the frame step that asks each frame never waits for the command thread.
    Warnings takeWarnings();

    /// Around a fork: the forking thread holds the queue, so the command thread is not in the
    /// middle of a push or a pop when the process is copied. It never holds the queue while it
    /// runs a command (and so never while it holds the device), so taking the queue first and the
    /// device after cannot deadlock.
    void holdForFork() { mutex_.lock(); }
    void releaseAfterFork() { mutex_.unlock(); }

private:
    void run();
    void runQueued();

    std::mutex mutex_;
    std::condition_variable wake_; // a command was pushed, or the queue is closing
    std::condition_variable idle_; // a command has run
    std::deque<Command> queue_;
    std::uint64_t pushed_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    Warnings warnings_;
    std::atomic<bool> hasWarnings_{false}; // warnings_ is not empty (set and cleared under mutex_)
    std::thread thread_; // last: it starts once the rest is ready
};

} // namespace engine
