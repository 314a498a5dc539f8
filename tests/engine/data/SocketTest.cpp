// The socket module: its clock follows the wall clock (and its test override), and a TCP client
// talks to a local server, reads lines and counted bytes, and reports refusal, time-out, a bad
// port and the peer's close as error texts.

#include "engine/data/Socket.hpp"

#include "engine/time/WallClock.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace engine;
using namespace engine::data;

namespace {

int portOf(const std::string& url) {
    const std::size_t colon = url.rfind(':');
    return std::stoi(url.substr(colon + 1));
}

/// A listening socket on a free loopback port that never accepts: connections wait in its
/// backlog, so reads on them wait for ever.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }
    /// Stops listening: later connections are refused.
    void shut() {
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(SocketTest, TheClockIsTheWallClocksWithItsFraction) {
    wallclock::setOverride(1767000000.25);
    EXPECT_DOUBLE_EQ(SocketModule::gettime(), 1767000000.25);
    // Through the module's value, as a script reads it.
    Args now = SocketModule::shared()->get("gettime").call();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_DOUBLE_EQ(now[0].asNumber(), 1767000000.25);
    wallclock::advanceOverride(0.5);
    EXPECT_DOUBLE_EQ(SocketModule::gettime(), 1767000000.75);
    wallclock::clearOverride();
    EXPECT_NEAR(SocketModule::gettime(), wallclock::socketTime(), 1.0);
}

TEST(SocketTest, AClientConnectsToALocalServerAndReadsItsAnswerByLinesAndBytes) {
    testsupport::LocalHttpServer server;
    server.answer(200, "hello, cook");
    const Value made = SocketModule::shared()->get("tcp").call().at(0);
    TcpClientPtr client = made.asObjectOf<TcpClient>();
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->isConnected());
    client->setTimeout(10);
    ASSERT_EQ(client->connect("127.0.0.1", portOf(server.url())), std::nullopt);
    EXPECT_TRUE(client->isConnected());
    ASSERT_EQ(client->send("GET /kitchen HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"), std::nullopt);

    TcpClient::Received status = client->receiveLine();
    EXPECT_EQ(status.error, std::nullopt);
    EXPECT_EQ(status.data, "HTTP/1.1 200 OK") << "the line ends without its \\r\\n";
    std::size_t length = 0;
    for (;;) {
        TcpClient::Received header = client->receiveLine();
        ASSERT_EQ(header.error, std::nullopt);
        if (header.data.empty()) break;
        if (header.data.rfind("Content-Length: ", 0) == 0) length = std::stoul(header.data.substr(16));
    }
    ASSERT_EQ(length, 11u);
    EXPECT_EQ(client->receive(length).data, "hello, cook");
    // The server closes after its answer: what is asked beyond it comes back with "closed".
    TcpClient::Received after = client->receive(1);
    EXPECT_EQ(after.error, std::optional<std::string>("closed"));
    EXPECT_EQ(after.data, "");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/kitchen");
    client->close();
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->send("x"), std::optional<std::string>("closed"));
}

TEST(SocketTest, FailuresComeBackAsErrorTexts) {
    SilentListener listener;
    TcpClient client;
    client.setTimeout(0); // a read that would wait gives up at once
    ASSERT_EQ(client.connect("127.0.0.1", listener.port()), std::nullopt);
    EXPECT_EQ(client.receive(4).error, std::optional<std::string>("timeout"));
    EXPECT_EQ(client.receiveLine().error, std::optional<std::string>("timeout"));
    client.close();

    listener.shut();
    client.setTimeout(10);
    EXPECT_EQ(client.connect("127.0.0.1", listener.port()), std::optional<std::string>("connection refused"));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.connect("127.0.0.1", 0), std::optional<std::string>("invalid port"));
    EXPECT_EQ(client.connect("127.0.0.1", 70000), std::optional<std::string>("invalid port"));
}

} // namespace
