#pragma once
// The socket module: the sub-second clock and TCP clients.
//
// `SocketModule::gettime()` is the socket clock of engine/time/WallClock (epoch seconds with
// microsecond resolution; tests fix it with the wall clock's override). `SocketModule::tcp()` makes
// a TCP client. A client connects to a host name or address and a port, then sends and receives
// bytes on the calling thread; every wait is bounded by the client's time-out (default 30
// seconds; a negative time-out waits without end) and a failure comes back as an error text
// ("timeout", "closed", "connection refused", ...), never as an exception.
//
// The module travels in a Value as the object "socket", whose fields "gettime" and "tcp" are
// functions, so that it can be published as a global.

#include "engine/core/Value.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::data {

class TcpClient : public Object {
public:
    static constexpr double kDefaultTimeout = 30;
    /// The longest line receiveLine gives; a longer one is an error ("line too long").
    static constexpr std::size_t kMaxLineLength = 1 << 20;

    TcpClient() = default;
    ~TcpClient() override;
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;
    std::string_view typeName() const override { return "tcp"; }

    /// Seconds any one wait may last (negative: no limit).
    void setTimeout(double seconds) { timeout_ = seconds; }
    double timeout() const { return timeout_; }

    /// Connects to the first address of `host` that answers; nullopt when connected, else the
    /// error. A client that is connected already is closed first.
    std::optional<std::string> connect(const std::string& host, int port);
    bool isConnected() const { return fd_ >= 0; }

    /// Sends every byte of `data`; nullopt when all were sent, else the error.
    std::optional<std::string> send(std::string_view data);

    struct Received {
        std::string data;          ///< what arrived (on an error: what arrived before it)
        std::optional<std::string> error;
    };
    /// Exactly `count` bytes, unless the peer closes or the time-out passes first.
    Received receive(std::size_t count);
    /// One line: the bytes up to "\n", without it and without a "\r" before it.
    Received receiveLine();

    /// Closes the connection (nothing when none is open).
    void close();

private:
    /// Waits until the socket is readable (or writable); the error on time-out or failure.
    std::optional<std::string> wait(bool forWriting);
    /// One read into `buffer_`; the error when nothing could be read.
    std::optional<std::string> fill();

    int fd_ = -1;
    double timeout_ = kDefaultTimeout;
    std::string buffer_; // bytes received and not yet handed out
};

using TcpClientPtr = std::shared_ptr<TcpClient>;

class SocketModule : public Object {
public:
    std::string_view typeName() const override { return "socket"; }
    /// "gettime" and "tcp" as functions of no arguments.
    Value get(std::string_view key) const override;

    /// Epoch seconds with sub-second resolution.
    static double gettime();
    /// A new client, not connected.
    static TcpClientPtr tcp();

    /// The program's module.
    static std::shared_ptr<SocketModule> shared();
};

} // namespace engine::data
