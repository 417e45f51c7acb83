#pragma once
// Downloads advanced once per frame on the main thread; routines wait on them.
#include "core/objects/engine_system.hpp"
#include "core/net/http.hpp"
#include "core/time/routine.hpp"

#include <memory>

namespace core {

class World;

class HttpSystem final : public EngineSystem {
public:
    explicit HttpSystem(World& world);
    Http& http() { return http_; }
    void afterInput() override { http_.update(); }

private:
    Http http_;
};

// co_await waitFor(request): resumes in the frame loop once the download ends.
inline WaitUntil waitFor(std::shared_ptr<HttpRequest> request) {
    return WaitUntil{[request] { return request->done(); }};
}

}  // namespace core
