#pragma once
// A cpp-httplib server on 127.0.0.1 (a free port) whose answers the test sets, and a socket
// that accepts connections and never answers. Plus a wait that runs the main-thread queue
// until a worker's reply has arrived.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/director/MainQueue.h"

namespace fwtest {

class LoopbackServer {
public:
    LoopbackServer() {
        _server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(_m);
            _paths.push_back(req.path);
            res.status = _status;
            res.set_content(_body, "text/plain");
        });
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~LoopbackServer() {
        _server.stop();
        _thread.join();
    }
    void answer(int status, std::string body) {
        std::lock_guard<std::mutex> lock(_m);
        _status = status;
        _body = std::move(body);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    size_t requestCount() {
        std::lock_guard<std::mutex> lock(_m);
        return _paths.size();
    }
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> lock(_m);
        return _paths;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _m;
    int _status = 200;
    std::string _body;
    std::vector<std::string> _paths;
};

// Listens, so connecting succeeds, but never accepts or answers.
class SilentServer {
public:
    SilentServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(_fd); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    int _fd = -1;
    int _port = 0;
};

// Runs the main-thread queue until `done` holds (or 5 s have passed); true when it held.
template <class Pred>
bool runMainUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::drainMainQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace fwtest
