#pragma once
// The zombies' effects go through the scene's sound controller by name.
#include <string>

void playZombieSound(const std::string& name);
