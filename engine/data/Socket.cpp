/*
 * Runs blocking-style TCP exchanges over a non-blocking descriptor, and publishes them with a
 * clock as a script object. Connecting, sending and reading try the system call first and fall
 * back on one poll-based wait when it would block, so the time-out applies to each wait and not to
 * a whole call. Reads append to a buffer that both receive methods take from, so bytes beyond one
 * request serve the next. Failures travel up as optional texts, where an empty optional means
 * success.
 */
#include "engine/data/Socket.hpp"

#include "engine/time/WallClock.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::data {

namespace {

// Maps system codes to the same words wait() and fill() return themselves, so callers can compare
// one text whether the kernel or this class noticed the time-out or the close.
std::string errorText(int code) {
    if (code == ECONNREFUSED) return "connection refused";
    if (code == ETIMEDOUT) return "timeout";
    if (code == ECONNRESET || code == EPIPE) return "closed";
    return std::strerror(code);
}

// Converts seconds to poll's milliseconds, with -1 meaning no limit. Rounding up keeps 0.0004 s as
// a 1 ms wait instead of 0, which would not wait; the cap keeps the value within an int.
int pollTimeout(double seconds) {
    if (seconds < 0) return -1;
    const double ms = std::ceil(seconds * 1000);
    return ms > 1e9 ? 1000000000 : static_cast<int>(ms);
}

} // namespace

TcpClient::~TcpClient() {
    close();
}

void TcpClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Unread bytes go too, so a later connection never hands out data from an earlier one.
    buffer_.clear();
}

std::optional<std::string> TcpClient::connect(const std::string& host, int port) {
    close();
    if (port <= 0 || port > 65535) return "invalid port";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return std::string("host not found: ") + ::gai_strerror(rc);
    std::string error = "host not found";
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errorText(errno);
            continue;
        }
        // Non-blocking from here on: every wait goes through poll and the time-out.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Stored before the connection is established because wait() polls fd_ and close()
        // releases it.
        fd_ = fd;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        if (errno == EINPROGRESS) {
            if (auto failed = wait(true)) {
                error = *failed;
                close();
                continue;
            }
            // Writable only means the attempt has finished, perhaps in failure; SO_ERROR holds its
            // outcome, 0 being success.
            int code = 0;
            socklen_t length = sizeof code;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length);
            if (code == 0) break;
            error = errorText(code);
        } else {
            error = errorText(errno);
        }
        close();
    }
    ::freeaddrinfo(found);
    // Each failed attempt reset fd_ to -1, so this means no address worked; the error is the last
    // one tried.
    if (fd_ < 0) return error;
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::nullopt;
}

std::optional<std::string> TcpClient::wait(bool forWriting) {
    pollfd p{fd_, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    for (;;) {
        const int rc = ::poll(&p, 1, pollTimeout(timeout_));
        // Error and hang-up conditions also count as ready; the caller's next socket call reports
        // them.
        if (rc > 0) return std::nullopt;
        if (rc == 0) return "timeout";
        if (errno != EINTR) return errorText(errno);
    }
}

std::optional<std::string> TcpClient::send(std::string_view data) {
    if (fd_ < 0) return "closed";
    while (!data.empty()) {
        // May accept only part of the data, hence the loop. MSG_NOSIGNAL makes a broken connection
        // return EPIPE instead of raising SIGPIPE.
        const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (auto failed = wait(true)) return failed;
            continue;
        }
        return errorText(errno);
    }
    return std::nullopt;
}

std::optional<std::string> TcpClient::fill() {
    if (fd_ < 0) return "closed";
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            return std::nullopt;
        }
        // Zero bytes is the peer's orderly end of stream; fd_ stays open until close().
        if (got == 0) return "closed";
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (auto failed = wait(false)) return failed;
            continue;
        }
        return errorText(errno);
    }
}

// With 6 bytes buffered and 10 wanted, a peer that closes yields those 6 plus "closed", and the
// buffer is left empty.
TcpClient::Received TcpClient::receive(std::size_t count) {
    Received result;
    while (buffer_.size() < count) {
        if (auto failed = fill()) {
            result.error = failed;
            result.data.swap(buffer_);
            return result;
        }
    }
    result.data = buffer_.substr(0, count);
    buffer_.erase(0, count);
    return result;
}

TcpClient::Received TcpClient::receiveLine() {
    Received result;
    std::size_t searched = 0;
    for (;;) {
        const std::size_t end = buffer_.find('\n', searched);
        if (end != std::string::npos) {
            result.data = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!result.data.empty() && result.data.back() == '\r') result.data.pop_back();
            return result;
        }
        // The next search starts at the new bytes. After "ab\r", a chunk "\ncd" is searched from
        // 3: the line is "ab" and "cd" stays buffered.
        searched = buffer_.size();
        // A peer that never ends its line cannot make the client hold without bound.
        if (buffer_.size() > kMaxLineLength) {
            result.error = "line too long";
            return result;
        }
        if (auto failed = fill()) {
            result.error = failed;
            result.data.swap(buffer_);
            return result;
        }
    }
}

double SocketModule::gettime() {
    return wallclock::socketTime();
}

TcpClientPtr SocketModule::tcp() {
    return std::make_shared<TcpClient>();
}

Value SocketModule::get(std::string_view key) const {
    if (key == "gettime") return Value([](const Args&) { return Args{Value(gettime())}; });
    if (key == "tcp") return Value([](const Args&) { return Args{Value(std::static_pointer_cast<Object>(tcp()))}; });
    return Object::get(key);
}

std::shared_ptr<SocketModule> SocketModule::shared() {
    // Built on the first call; later calls share the same object.
    static const std::shared_ptr<SocketModule> module = std::make_shared<SocketModule>();
    return module;
}

} // namespace engine::data
