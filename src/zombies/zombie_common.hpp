#pragma once
// What both kinds of zombie do alike: effects by name, kills on the HUD, and
// the body thrown when one is run over.
#include <string>

namespace core {
class Collider;
class World;
struct Prefab;
}  // namespace core

// The vehicle's run-over volume carries "carTrigger" in its object name.
bool isRunOverVolume(const core::Collider& other);
void playZombieSound(const std::string& name);
// One kill and its cash on the HUD's counters.
void countKill(int cash);
// The body at the run-over volume's pose, gone after 1.1 s.
void throwBody(core::World& world, const core::Prefab& body, const core::Collider& volume);
