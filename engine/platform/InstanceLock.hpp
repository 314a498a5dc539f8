#pragma once
// One running program per data folder. The program that starts first on a folder holds an
// exclusive lock on "instance.lock" in it (flock: the system lets go of it when the process ends,
// however it ends, so a killed program blocks no later start) and listens on the Unix-domain
// socket "instance.sock" beside it. A later start on the same folder finds the lock taken, hands
// its launch URL (if it has one) over the socket and ends: the running program receives the URL
// as "applicationOpen", as an app already running does when another app opens it.
//
//   auto claim = InstanceLock::claim(dataDir);
//   if (claim.outcome == InstanceLock::Outcome::Running) return handOverLaunchUrl(dataDir, url);
//   ...
//   each frame: claim.lock->poll([&](const std::string& url) { deliver it; return ""; });
//
// The exchange is one line each way: "open URL\n" and the answer "ok\n" or "refused REASON\n".

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

class InstanceLock {
public:
    enum class Outcome {
        Acquired, // this program holds the folder: `lock` is set
        Running,  // another program holds it
        Failed    // the folder cannot be used: `problem` says why
    };
    struct Claim {
        Outcome outcome = Outcome::Failed;
        std::string problem; // one line, without the folder's name
        std::unique_ptr<InstanceLock> lock;
    };

    /// Takes the data folder (which must exist) for this program: locks it, checks that a file
    /// can be written in it and listens for later starts.
    static Claim claim(const std::string& dataDir);

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    /// Stops listening, removes the socket and lets go of the lock.
    ~InstanceLock();

    /// What a launch URL handed over by a later start does: gives "" when it was taken, or why
    /// it was refused (the later start prints it).
    using Opener = std::function<std::string(const std::string& url)>;
    /// Takes the connections of later starts and answers each whole request; never waits.
    void poll(const Opener& open);

    /// Whether later starts can reach this program (false when the socket could not be made).
    bool listening() const { return listenFd_ >= 0; }

private:
    InstanceLock() = default;
    struct Connection {
        int fd = -1;
        std::string received;
        std::chrono::steady_clock::time_point since;
    };
    void drop(Connection& connection);

    int lockFd_ = -1;
    int dirFd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
    std::vector<Connection> connections_;
};

/// Hands `url` to the program that holds `dataDir`, waiting at most `timeout` for its answer.
/// Gives "" when the running program took it, or the reason in one line.
std::string handOverLaunchUrl(const std::string& dataDir, const std::string& url,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

} // namespace engine::platform
