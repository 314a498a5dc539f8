/*
 * Keeps a data folder to one running program and lets a later start pass its launch URL to that
 * program. claim() takes the file lock first and only then replaces the socket, so the lock
 * decides who owns the socket file. The holder calls poll() regularly; it accepts connections,
 * gathers their bytes over several calls and answers a request once its line is complete.
 * handOverLaunchUrl() is the other end: it connects, sends one line and waits for one line back
 * under a single deadline.
 */
#include "engine/platform/InstanceLock.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/LaunchUrl.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace engine::platform {

namespace {

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";
// A request is "open " + a launch URL + "\n"; a later start that says nothing in this long is
// dropped, and no more than this many are served at once.
constexpr std::size_t kMaxRequestBytes = kMaxLaunchUrlBytes + 16;
// Measured from the moment poll() accepts the connection, and not extended when more bytes arrive.
constexpr auto kRequestTimeout = std::chrono::seconds(2);
constexpr std::size_t kMaxConnections = 8;

std::string systemError(int number) {
    return std::strerror(number);
}

// Resetting to -1 makes a second call harmless, and poll() uses that value to recognise finished
// connections.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The socket's address in the folder. A folder whose path is too long for a socket address is
// reached through this process's descriptor of it.
sockaddr_un socketAddress(const std::string& dataDir, int dirFd) {
    // Zeroed at the start, so the bytes after the path are null.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = dataDir + "/" + kSocketName;
    // The terminating null must fit too. With the 108 bytes Linux gives sun_path, a folder path of
    // 93 characters makes 93 + 1 + 13 = 107 and is used directly; one of 94 goes through /proc.
    // That form works only while dirFd is open, so callers keep it open until bind or connect is
    // done.
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + kSocketName;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
    return address;
}

bool sendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // process, and MSG_DONTWAIT makes a full buffer a failure instead of a pause.
        const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace

InstanceLock::Claim InstanceLock::claim(const std::string& dataDir) {
    Claim claim;
    // On an early return the destructor closes whatever was opened. listenFd_ is still -1 then, so
    // a start that finds the folder taken does not remove the running program's socket.
    std::unique_ptr<InstanceLock> lock(new InstanceLock());
    lock->dirFd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock->dirFd_ < 0) {
        claim.problem = "cannot open it (" + systemError(errno) + ")";
        return claim;
    }
    // O_CLOEXEC matters for the lock: flock belongs to the open file, so a child program
    // inheriting the descriptor would keep the folder locked after this process ended.
    lock->lockFd_ = ::openat(lock->dirFd_, kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock->lockFd_ < 0) {
        claim.problem = "cannot write in it (" + systemError(errno) + ")";
        return claim;
    }
    // LOCK_NB makes a held lock show up at once as EWOULDBLOCK, the one error that means another
    // holder; others leave the outcome at its default, Failed.
    if (::flock(lock->lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            claim.outcome = Outcome::Running;
        } else {
            claim.problem = "cannot lock it (" + systemError(errno) + ")";
        }
        return claim;
    }
    // The lock file may be left from an earlier run, so a new file shows that the folder takes
    // writes.
    const std::string probe = ".write-check-" + std::to_string(::getpid());
    // The process id in the name keeps the probe apart from other processes' files. One byte is
    // written as well, since creating a file can succeed where storing data fails.
    const int probeFd = ::openat(lock->dirFd_, probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (probeFd < 0 || ::write(probeFd, "1", 1) != 1) {
        // The message is built before the cleanup calls, which may change errno.
        claim.problem = "cannot write in it (" + systemError(errno) + ")";
        if (probeFd >= 0) ::close(probeFd);
        ::unlinkat(lock->dirFd_, probe.c_str(), 0);
        return claim;
    }
    ::close(probeFd);
    ::unlinkat(lock->dirFd_, probe.c_str(), 0);

    // Holding the lock, a socket file left behind is a dead program's: it is replaced.
    ::unlinkat(lock->dirFd_, kSocketName, 0);
    const sockaddr_un address = socketAddress(dataDir, lock->dirFd_);
    // Non-blocking, so that the accept loop in poll() ends when nobody is waiting.
    lock->listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (lock->listenFd_ < 0 ||
        ::bind(lock->listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(lock->listenFd_, static_cast<int>(kMaxConnections)) != 0) {
        log::warning("InstanceLock: cannot listen on " + dataDir + "/" + kSocketName + " (" + systemError(errno) +
                     "); a later start on this data folder cannot hand its launch URL over");
        // Not being able to listen does not fail the claim: the folder is still held, listening()
        // gives false and poll() returns at once.
        closeFd(lock->listenFd_);
    } else {
        // Relative to dirFd_, as the unlinkat call in the destructor expects.
        lock->socketPath_ = kSocketName;
    }
    claim.outcome = Outcome::Acquired;
    claim.lock = std::move(lock);
    return claim;
}

// The order matters: the socket file is removed while the lock is still held. Were the lock
// released first, another start could already have made its own socket, and this would delete it.
// dirFd_ goes last because unlinkat needs it. The lock file itself stays in the folder.
InstanceLock::~InstanceLock() {
    for (Connection& c : connections_)
        closeFd(c.fd);
    if (listenFd_ >= 0) {
        closeFd(listenFd_);
        ::unlinkat(dirFd_, socketPath_.c_str(), 0);
    }
    closeFd(lockFd_);
    closeFd(dirFd_);
}

void InstanceLock::drop(Connection& connection) {
    closeFd(connection.fd);
}

// `open` is called while connections_ is being walked, so it must not call poll() on the same
// lock: that could add or erase entries under the loop.
void InstanceLock::poll(const Opener& open) {
    if (listenFd_ < 0) return;
    const auto now = std::chrono::steady_clock::now();
    while (true) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (connections_.size() >= kMaxConnections) {
            sendAll(fd, "refused the running game is busy\n");
            ::close(fd);
            continue;
        }
        connections_.push_back({fd, {}, now});
    }
    for (Connection& c : connections_) {
        char buffer[4096];
        bool closed = false;
        // Reading stops once the limit is passed, so one connection holds at most the limit plus
        // one buffer of 4096 bytes. The 16 extra bytes in the limit leave room for "open " and the
        // line break around the longest URL.
        while (c.received.size() <= kMaxRequestBytes) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                c.received.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes means the peer has finished sending; EAGAIN only means nothing more has
            // arrived yet, and the connection is kept for a later call.
            closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        // Looked for before `closed` is considered, so a peer that sends its line and stops
        // sending still gets an answer. Only the first line counts; anything after it is
        // discarded.
        const std::size_t end = c.received.find('\n');
        if (end == std::string::npos) {
            if (c.received.size() > kMaxRequestBytes) {
                sendAll(c.fd, "refused the request is too long\n");
                drop(c);
            } else if (closed || now - c.since > kRequestTimeout) {
                drop(c);
            }
            continue;
        }
        const std::string line = c.received.substr(0, end);
        std::string answer = "ok\n";
        if (line.rfind("open ", 0) == 0) {
            // The text after the five characters of "open " is the URL. A reason should be a
            // single line, because the other end reads up to the first line break.
            if (std::string problem = open(line.substr(5)); !problem.empty()) answer = "refused " + problem + "\n";
        } else {
            answer = "refused not a request of this program\n";
        }
        sendAll(c.fd, answer);
        drop(c);
    }
    // Done after the loop, since erasing inside it would invalidate the iteration; drop() only
    // closes and marks.
    std::erase_if(connections_, [](const Connection& c) { return c.fd < 0; });
}

std::string handOverLaunchUrl(const std::string& dataDir, const std::string& url, std::chrono::milliseconds timeout) {
    // One deadline covers both the connection attempts and the wait for the answer, so time spent
    // connecting shortens the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int dirFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return "cannot open the data folder (" + systemError(errno) + ")";
    const sockaddr_un address = socketAddress(dataDir, dirFd);
    int fd = -1;
    std::string problem;
    // The running program may be between taking the lock and listening: connecting is tried
    // again until the time is up.
    while (true) {
        // Each attempt gets a new socket, and at least one attempt is made even with a timeout of
        // zero.
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            problem = systemError(errno);
            break;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        problem = "it does not answer (" + systemError(errno) + ")";
        closeFd(fd);
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(dirFd);
    // fd is -1 here exactly when no attempt succeeded, and `problem` then holds the last reason.
    if (fd < 0) return problem;

    std::string answer;
    if (!sendAll(fd, "open " + url + "\n")) {
        problem = "it does not answer (" + systemError(errno) + ")";
    } else {
        // Set in advance for the exits below that run out of time; a closed connection replaces
        // it.
        problem = "it did not answer in time";
        while (answer.find('\n') == std::string::npos && answer.size() < 4096) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            // The time left is cut to whole milliseconds, so less than one counts as none. This
            // also keeps a negative value, which would mean waiting without limit, from reaching
            // ::poll.
            if (left.count() <= 0) break;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                problem = "it closed the connection without an answer";
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    const std::size_t end = answer.find('\n');
    if (end == std::string::npos) return problem;
    const std::string line = answer.substr(0, end);
    if (line == "ok") return {};
    // "refused the running game is busy" becomes "it refused the URL: the running game is busy":
    // the eight characters cut off are the word and its space.
    if (line.rfind("refused ", 0) == 0) return "it refused the URL: " + line.substr(8);
    return "it gave an answer this program does not know";
}

} // namespace engine::platform
