#pragma once

namespace core {
class World;
}

namespace app {

// Loads every scene of the build list and every template; prints each error.
// Returns the number of files that failed.
int checkAssets(core::World& world);

}  // namespace app
