#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 and an ephemeral port. Every request is
// recorded and answered by the handler (by default: the status and body set last with answer(),
// 200 "{}" at first). Each answer closes its connection; an answer that declares more body than
// it carries is sent as far as it goes and the connection is then held until the server stops
// (a stalled transfer).
//
// RefusingPort: a bound socket that does not listen, so connecting to its address is refused at
// once (a network error without waiting for a time-out).

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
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
        server_.set_keep_alive_max_count(1); // each answer closes its connection
        auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            this->serve(request, response);
        };
        server_.Get(".*", serve);
        server_.Post(".*", serve);
        server_.Put(".*", serve);
        server_.Patch(".*", serve);
        server_.Delete(".*", serve);
        server_.Options(".*", serve);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("local HTTP server cannot listen");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that has begun listening.
        while (!server_.is_running())
            std::this_thread::yield();
    }

    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.stop();
        thread_.join();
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

private:
    void serve(const httplib::Request& in, httplib::Response& out) {
        Request r;
        r.method = in.method;
        r.path = in.target;
        r.body = in.body;
        for (const auto& [name, value] : in.headers) {
            std::string lower = name;
            for (auto& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            r.headers[lower] = value;
        }
        Response response;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            response = handler_ ? handler_(r) : fixed_;
        }
        out.status = response.status;
        std::string contentType = "text/plain";
        std::string_view lines = response.extraHeaders;
        while (!lines.empty()) {
            std::size_t end = lines.find("\r\n");
            std::string_view line = lines.substr(0, end);
            lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            std::string name(line.substr(0, colon));
            std::string value(line.substr(colon + 1));
            value.erase(0, value.find_first_not_of(' '));
            if (name == "Content-Type") contentType = value;
            out.set_header(name, value);
        }
        const std::size_t declared = response.declaredLength.value_or(response.body.size());
        if (declared <= response.body.size()) {
            out.body = std::move(response.body);
            return;
        }
        // The body, then nothing more until the server stops.
        out.set_content_provider(declared, contentType,
                                 [this, body = std::move(response.body)](std::size_t offset, std::size_t length,
                                                                         httplib::DataSink& sink) {
                                     if (offset < body.size()) {
                                         sink.write(body.data() + offset, std::min(length, body.size() - offset));
                                         return true;
                                     }
                                     std::unique_lock lock(mutex_);
                                     stopped_.wait(lock, [this] { return stopping_; });
                                     return false;
                                 });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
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
