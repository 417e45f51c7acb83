#include "presentation/scenery_tools.hpp"

#include "core/physics/physics.hpp"
#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(rockRotate);
DM_REGISTER_COMPONENT(Waygenerator);
DM_REGISTER_COMPONENT(Ponit);
DM_REGISTER_COMPONENT(rigidbodyTravel);
DM_REGISTER_COMPONENT(sideStaticObjects);

namespace {
constexpr int kRockHeadings = 36;
constexpr float kRockHeadingStep = 10;
}  // namespace

void rockRotate::Start() {
    // The upper bound is left out of the draw, so the largest heading is 35 × 10 = 350° and 360°
    // never doubles 0°.
    const int heading = world().random.range(0, kRockHeadings);
    transform().rotate(core::kUp, kRockHeadingStep * static_cast<float>(heading));
    world().Destroy(this);
}

void Waygenerator::OnTriggerEnter(core::Collider& other) {
    // A substring match, so a tag such as "Player2" passes as well.
    if (other.gameObject().tag().find("Player") == std::string::npos) return;
    core::GameObject* way = Way.get();
    if (!way) {
        world().log().warningf("Waygenerator on '{}': no road piece to move", gameObject().name);
        return;
    }
    // A Distance of 50 moves the piece by 100.
    way->transform.translate({0, 0, 2 * Distance});
}

void Ponit::Start() { Assigned = false; }

void Waygenerator::describe(core::Describe<Waygenerator>& d) {
    d.field("Distance", &Waygenerator::Distance).field("Way", &Waygenerator::Way);

}

void Ponit::describe(core::Describe<Ponit>& d) {
    d.field("Assigned", &Ponit::Assigned);

}
