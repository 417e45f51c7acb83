#pragma once
#include "app/options.hpp"

namespace app {

// The whole program after the command line: store, world, first scene, loop, report.
int run(const Options& options);

}  // namespace app
