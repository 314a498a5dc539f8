#include "engine/services/MixerCommands.hpp"

#include <SDL.h>
#include <utility>

namespace engine {

MixerCommands::MixerCommands() : thread_([this] { run(); }) {}

MixerCommands::~MixerCommands() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join(); // the thread empties the queue before it ends
}

void MixerCommands::push(Command command) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(command));
        ++pushed_;
    }
    wake_.notify_one();
}

void MixerCommands::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = pushed_;
    idle_.wait(lock, [&] { return done_ >= target; });
}

MixerCommands::Warnings MixerCommands::takeWarnings() {
    if (!hasWarnings_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(mutex_);
    hasWarnings_.store(false, std::memory_order_relaxed);
    return std::exchange(warnings_, {});
}

void MixerCommands::run() {
    runQueued();
    // A failed mixer call leaves its text in storage SDL keeps for this thread, which SDL frees
    // on its own only for threads it made.
    SDL_TLSCleanup();
}

void MixerCommands::runQueued() {
    Warnings raised;
    for (;;) {
        Command command;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and everything has run
            command = std::move(queue_.front());
            queue_.pop_front();
        }
        command(raised);
        command = nullptr; // what it holds goes here, outside the queue's lock
        {
            std::lock_guard lock(mutex_);
            ++done_;
            for (auto& w : raised)
                warnings_.push_back(std::move(w));
            if (!warnings_.empty()) hasWarnings_.store(true, std::memory_order_release);
        }
        raised.clear();
        idle_.notify_all();
    }
}

} // namespace engine
