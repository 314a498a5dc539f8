#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 and an ephemeral port, one thread per
// connection. Every request is recorded and answered by the handler (by default: the status and
// body set last with answer(), 200 "{}" at first). Each answer closes its connection; an answer
// that declares more body than it carries is sent as far as it goes and the connection is held
// until the client hangs up (a stalled transfer).
//
// RefusingPort: a bound socket that does not listen, so connecting to its address is refused at
// once (a network error without waiting for a time-out).

#include <arpa/inet.h>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace detail {

/// Binds `fd` to 127.0.0.1 on a port the system picks; gives the port, 0 when it cannot bind.
inline int bindLoopback(int fd) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 0;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

inline std::string loopbackUrl(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

} // namespace detail

/// Updates `network` until none of its transfers is active, at most 2000 times (each update
/// waits on the sockets, so nothing sleeps); the caller checks that they all ended.
template <class Network>
void runUntilIdle(Network& network) {
    for (int i = 0; i < 2000 && network.activeCount() > 0; ++i)
        network.update(10);
}

class LocalHttpServer {
public:
    struct Request {
        std::string method, path, body;
        std::map<std::string, std::string> headers; // names lower-cased
    };
    struct Response {
        int status = 200;
        std::string body;
        /// Further header lines, each ending in "\r\n".
        std::string extraHeaders;
        /// The Content-Length sent, when it is not the body's own size. A larger one stalls the
        /// transfer after the body.
        std::optional<std::size_t> declaredLength;
    };
    using Handler = std::function<Response(const Request&)>;

    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        port_ = detail::bindLoopback(listener_);
        if (port_ == 0 || ::listen(listener_, 16) != 0)
            throw std::runtime_error("local HTTP server cannot listen");
        if (::pipe(stop_) != 0) throw std::runtime_error("pipe");
        thread_ = std::thread([this] { acceptLoop(); });
    }

    ~LocalHttpServer() {
        char c = 'x';
        [[maybe_unused]] auto n = ::write(stop_[1], &c, 1);
        thread_.join();
        for (auto& t : workers_)
            t.join();
        ::close(listener_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path = "/") const { return detail::loopbackUrl(port_, path); }

    /// Every later request gets this status and body.
    void answer(int status, std::string body, std::string extraHeaders = "") {
        std::lock_guard lock(mutex_);
        fixed_ = {status, std::move(body), std::move(extraHeaders), std::nullopt};
        handler_ = nullptr;
    }
    /// Every later request is answered by `handler` (called on the server's threads, one request
    /// at a time).
    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    static std::string reasonPhrase(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
        }
    }

private:
    void acceptLoop() {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            if (fds[0].revents & POLLIN) {
                int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) workers_.emplace_back([this, fd] { serve(fd); });
            }
        }
    }

    /// Waits for the socket (or the stop signal); false when stopping.
    bool waitReadable(int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        return !fds[1].revents;
    }

    static void sendAll(int fd, std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void serve(int fd) {
        std::string data;
        char buf[8192];
        std::size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!waitReadable(fd)) return (void)::close(fd);
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return (void)::close(fd);
            data.append(buf, static_cast<std::size_t>(n));
        }
        Request r;
        std::string head = data.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        r.method = first.substr(0, first.find(' '));
        r.path = first.substr(r.method.size() + 1, first.rfind(' ') - r.method.size() - 1);
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (auto& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                r.headers[name] = value;
            }
            pos = end + 2;
        }
        std::size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
        r.body = data.substr(headerEnd + 4);
        while (r.body.size() < length) {
            if (!waitReadable(fd)) return (void)::close(fd);
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            r.body.append(buf, static_cast<std::size_t>(n));
        }
        Response response;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            response = handler_ ? handler_(r) : fixed_;
        }
        const std::size_t declared = response.declaredLength.value_or(response.body.size());
        sendAll(fd, "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) +
                        "\r\nContent-Length: " + std::to_string(declared) + "\r\nConnection: close\r\n" +
                        response.extraHeaders + "\r\n");
        sendAll(fd, response.body);
        if (declared > response.body.size()) {
            // Until the client hangs up (or the server stops).
            while (waitReadable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {
            }
        }
        ::close(fd);
    }

    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    Response fixed_{200, "{}", "", std::nullopt};
    Handler handler_;
    std::vector<Request> requests_;
};

/// A bound socket that does not listen: connecting to its port is refused.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        port_ = detail::bindLoopback(fd_);
        if (port_ == 0) throw std::runtime_error("bind");
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url(const std::string& path = "/") const { return detail::loopbackUrl(port_, path); }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace testsupport
