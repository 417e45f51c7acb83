#pragma once
// A volume beside a traffic car: riding all the way past it earns the close-call
// bonus. Entering tops up the nitrous gauge; leaving more than 20 units from
// where the bike came in counts as passing.
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

class CloseCall : public core::Behaviour {
public:
    static constexpr float kPassDistance = 20;
    static constexpr float kNitrousPerEntry = 1;

    void OnTriggerEnter(core::Collider& other) override;
    void Update() override;


private:
    bool overlaps(const core::GameObject& rider) const;

    core::Ref<core::GameObject> rider_;
    core::Vec3 entry_{0};
};
