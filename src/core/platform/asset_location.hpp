#pragma once
// Where the game's data folder is, found from the program's own place so an
// installed copy and a build tree both work without a path compiled in.
#include <string>

namespace core {

// The first of <program dir>/assets, <program dir>/../assets and
// <program dir>/../share/dead-mile/assets that holds a build.json; "assets"
// (beside the working directory) when none does.
std::string defaultAssetDir();

}  // namespace core
