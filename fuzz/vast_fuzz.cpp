// VAST answers from an ad server: parse, with every address the game would
// show or track checked on the way.
#include "ads/vast.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)parseVast(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
