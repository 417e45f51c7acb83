#pragma once
// GET requests advanced once per frame on the main thread: no worker threads,
// so a finished request is only ever seen between frames.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace core {

class Log;

enum class HttpKind { Text, Image };

struct HttpLimits {
    size_t textMaxBytes = 1 << 20;
    size_t imageMaxBytes = 8 << 20;
    std::chrono::milliseconds textTimeout{15000};
    std::chrono::milliseconds imageTimeout{30000};
    std::chrono::milliseconds connectTimeout{5000};
    // Slower than this for lowSpeedTime counts as a stall and ends the request.
    long lowSpeedBytesPerSecond = 64;
    std::chrono::seconds lowSpeedTime{10};
    long maxRedirects = 3;
};

class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool done() const { return state_.done; }
    bool ok() const { return state_.done && state_.error.empty(); }
    // Empty until the request has failed: "404 Not Found", "timed out", "too large"…
    const std::string& error() const { return state_.error; }
    // Share of the announced length received; exactly 1 only once the request has
    // succeeded, so a failed download never looks complete.
    float progress() const;
    // The body of a successful request; empty otherwise.
    const std::string& body() const { return state_.body; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(state_.body.data()), state_.body.size()};
    }

    struct State {
        bool done = false;
        std::string error;
        std::string body;
        size_t received = 0;
        int64_t expected = -1;  // announced length, -1 when unknown
    };

private:
    friend class Http;
    std::string url_;
    State state_;
};

class Http {
public:
    // `assetDir` is the folder the read-only "asset:" addresses resolve in.
    Http(Log& log, const std::string& assetDir, HttpLimits limits = {});
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Only http, https and asset: addresses; any other is refused at once, with
    // one log line. An asset request completes at the next `update()`, like a
    // download, so a routine waiting on it never resumes inside `get()`.
    std::shared_ptr<HttpRequest> get(const std::string& url, HttpKind kind);

    // Sends `body` to an http or https address, with the same caps and timeouts
    // as a download; the answer's body is read like a text download's.
    std::shared_ptr<HttpRequest> post(const std::string& url, const std::string& body, const std::string& contentType);

    // Once per frame: moves transfers on and completes finished requests.
    // Requests nobody holds any more are dropped.
    void update();

    // Blocks until a transfer has something to do or `atMost` has passed; for
    // tools and tests that pump requests outside a frame loop.
    void waitForActivity(std::chrono::milliseconds atMost);

    size_t pendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace core
