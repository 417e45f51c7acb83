#pragma once
// Names of scenes and templates come from the command line, from data files
// and from code; each is a file name inside the asset folder, so only plain
// names pass: letters, digits, '_' and '-', and for templates '/' between
// folder names. No "..", no absolute paths, no control characters.
#include <string>
#include <string_view>

namespace core {

enum class AssetNameKind { Scene, Template };

bool isPlainAssetName(std::string_view name, AssetNameKind kind);

// The name quoted for a log line, with anything unprintable shown as \xNN, so
// a hostile name cannot split or forge a line.
std::string quotedName(std::string_view name);

}  // namespace core
