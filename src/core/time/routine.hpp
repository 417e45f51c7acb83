#pragma once
// Routines are C++20 coroutines owned by a component: they wait on scaled time,
// the next frame or a condition, and stop when their component goes away or its
// object is deactivated.
#include "core/time/time.hpp"

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace core {

class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Whether the routine may go on now; set by the awaitable it waits on.
        bool ready() const {
            if (time->time < resumeAt || time->frameCount < resumeFrame) return false;
            return !until || until();
        }

        const Time* time = nullptr;
        double resumeAt = 0;
        int64_t resumeFrame = 0;
        std::function<bool()> until;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// Waits this many seconds of scaled time; nothing moves while the time scale is 0.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.resumeAt = p.time->time + seconds;
        p.resumeFrame = p.time->frameCount + 1;
        p.until = nullptr;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.resumeAt = 0;
        p.resumeFrame = p.time->frameCount + 1;
        p.until = nullptr;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.resumeAt = 0;
        p.resumeFrame = 0;
        p.until = condition;
    }
    void await_resume() const noexcept {}
};

}  // namespace core
