#pragma once
#include "core/math/math.hpp"

#include <nlohmann/json_fwd.hpp>

namespace core {
class LoadContext;
// [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool readColor(const nlohmann::json& j, Color& out, LoadContext& ctx);
}  // namespace core
