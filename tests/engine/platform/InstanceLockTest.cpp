// One program per data folder: the first start holds the folder, a later one finds it held and
// hands its launch URL over, and what a killed program leaves behind blocks no one.
#include "engine/platform/InstanceLock.hpp"

#include "tests/support/TempDir.hpp"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace engine::platform;
using namespace std::chrono_literals;

namespace {

// Polls `lock` until `done` is ready, as the running program does each frame; the wall bound only
// keeps a broken exchange from hanging the test.
template <typename T>
T pollUntil(InstanceLock& lock, std::future<T>& done, const InstanceLock::Opener& open) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (done.wait_for(1ms) != std::future_status::ready && std::chrono::steady_clock::now() < giveUp)
        lock.poll(open);
    EXPECT_EQ(done.wait_for(0s), std::future_status::ready) << "the exchange never ended";
    return done.get();
}

TEST(InstanceLockTest, ALaterStartFindsTheFolderHeldAndHandsItsUrlOver) {
    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    auto first = InstanceLock::claim(folder);
    ASSERT_EQ(first.outcome, InstanceLock::Outcome::Acquired) << first.problem;
    ASSERT_TRUE(first.lock->listening());

    auto second = InstanceLock::claim(folder);
    EXPECT_EQ(second.outcome, InstanceLock::Outcome::Running);
    EXPECT_EQ(second.lock, nullptr);

    std::vector<std::string> opened;
    auto take = [&](const std::string& url) {
        opened.push_back(url);
        return std::string(url.find("bad") != std::string::npos ? "the URL is bad" : "");
    };
    auto handed = std::async(std::launch::async, [&] { return handOverLaunchUrl(folder, "pottlebrook://a/data;x"); });
    EXPECT_EQ(pollUntil(*first.lock, handed, take), "");
    auto refused = std::async(std::launch::async, [&] { return handOverLaunchUrl(folder, "pottlebrook://bad"); });
    EXPECT_EQ(pollUntil(*first.lock, refused, take), "it refused the URL: the URL is bad");
    EXPECT_EQ(opened, (std::vector<std::string>{"pottlebrook://a/data;x", "pottlebrook://bad"}));

    // Let go, the folder is free again and its socket is gone.
    first.lock.reset();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "instance.sock"));
    auto again = InstanceLock::claim(folder);
    EXPECT_EQ(again.outcome, InstanceLock::Outcome::Acquired) << again.problem;
}

// A killed program leaves its lock file and its socket file; the system has let go of the lock,
// so the next start takes the folder, replaces the socket and is reached through it.
TEST(InstanceLockTest, WhatAKilledProgramLeftBlocksNoStart) {
    testsupport::TempDir dir;
    // A folder path longer than a socket address holds is reached all the same.
    const std::filesystem::path deep = dir.path() / std::string(60, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    for (const std::filesystem::path& folder : {dir.path(), deep}) {
        testsupport::writeFile(folder / "instance.lock", "");
        {
            const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
            testsupport::CurrentFolder in(folder);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, "instance.sock");
            ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(dead);
        }
        ASSERT_TRUE(std::filesystem::exists(folder / "instance.sock"));
        // Before anyone holds the folder, a hand-over finds no one and says so in time.
        EXPECT_NE(handOverLaunchUrl(folder.string(), "pottlebrook://x", 200ms).find("it does not answer"),
                  std::string::npos);

        auto claim = InstanceLock::claim(folder.string());
        ASSERT_EQ(claim.outcome, InstanceLock::Outcome::Acquired) << claim.problem;
        ASSERT_TRUE(claim.lock->listening()) << folder;
        std::string got;
        auto handed = std::async(std::launch::async, [&] { return handOverLaunchUrl(folder.string(), "pottlebrook://y"); });
        EXPECT_EQ(pollUntil(*claim.lock, handed, [&](const std::string& url) {
                      got = url;
                      return std::string();
                  }),
                  "");
        EXPECT_EQ(got, "pottlebrook://y");
    }
}

// A peer that sends nonsense or far too much is answered and dropped; the lock keeps serving.
TEST(InstanceLockTest, ARequestOfAnotherShapeIsRefused) {
    testsupport::TempDir dir;
    auto claim = InstanceLock::claim(dir.path().string());
    ASSERT_EQ(claim.outcome, InstanceLock::Outcome::Acquired) << claim.problem;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"hello\n", "refused not a request of this program\n"},
        {"open " + std::string(9000, 'u'), "refused the request is too long\n"},
    };
    for (const auto& [request, answer] : cases) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dir.path() / "instance.sock").string();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        bool opened = false;
        for (int i = 0; i < 3; ++i)
            claim.lock->poll([&](const std::string&) {
                opened = true;
                return std::string();
            });
        char buffer[128] = {};
        const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, MSG_DONTWAIT);
        ::close(fd);
        EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), answer);
        EXPECT_FALSE(opened);
    }
}

// A folder that cannot be written or locked is refused with the reason.
TEST(InstanceLockTest, AFolderThatTakesNoWritesIsRefused) {
    auto claim = InstanceLock::claim("/proc");
    EXPECT_EQ(claim.outcome, InstanceLock::Outcome::Failed);
    EXPECT_NE(claim.problem.find("cannot write in it ("), std::string::npos) << claim.problem;
    auto missing = InstanceLock::claim("/proc/forbidden");
    EXPECT_EQ(missing.outcome, InstanceLock::Outcome::Failed);
    EXPECT_NE(missing.problem.find("cannot open it ("), std::string::npos) << missing.problem;
}

} // namespace
