#include "run/oncoming_traffic.hpp"

#include "core/objects/transform.hpp"
#include "core/objects/world.hpp"

// World -z whatever the car's heading, so a car pushed round by a crash keeps coming.
void OncomingTraffic::Update() { transform().translate(-core::kForward * (speed * world().time.deltaTime), core::Space::World); }

void OncomingTraffic::describe(core::Describe<OncomingTraffic>& d) { d.field("speed", &OncomingTraffic::speed); }

DM_REGISTER_COMPONENT(OncomingTraffic);
