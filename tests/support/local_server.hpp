#pragma once
// A real HTTP server on the loopback interface for the clients under test. Add
// routes to `server`, then start(). A handler may hold its answer on a gate;
// stop() opens every gate first, so the server never waits on a test that has
// already finished.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        condition_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        condition_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool open_ = false;
};

class LocalServer {
public:
    LocalServer() = default;
    ~LocalServer() { stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // A free loopback port; false when none could be bound.
    bool start() {
        setenv("no_proxy", "127.0.0.1", 1);
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() before the accept loop has begun would be lost and the join would hang.
        while (!server.is_running()) std::this_thread::yield();
        return true;
    }
    void stop() {
        for (Gate& g : gates_) g.open();
        if (!thread_.joinable()) return;
        server.stop();
        thread_.join();
    }

    Gate& gate() { return gates_.emplace_back(); }
    std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;

private:
    std::thread thread_;
    std::deque<Gate> gates_;
};

// A loopback port that refuses connections: bound but not listening, so it
// cannot be handed to anyone else while this lives.
class RefusingPort {
public:
    RefusingPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&where), &length) == 0)
            port = ntohs(where.sin_port);
    }
    ~RefusingPort() {
        if (socket_ >= 0) ::close(socket_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    int port = 0;

private:
    int socket_ = -1;
};

}  // namespace testing_support
