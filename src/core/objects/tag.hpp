#pragma once
// Tags are interned once, so comparing them in gameplay is an integer compare.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

using TagId = uint32_t;
inline constexpr TagId kUntagged = 0;  // "Untagged"

TagId internTag(std::string_view tag);
const std::string& tagName(TagId tag);

}  // namespace core
