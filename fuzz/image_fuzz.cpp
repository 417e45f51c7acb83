// Pictures from a feed: whatever decodes must respect the size limit.
#include "core/net/image.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::Picture image;
    std::string error;
    if (!core::decodeImage({data, size}, image, error)) {
        // A refused picture must leave the output empty; the trap turns a broken rule into a crash
        // the fuzzer reports.
        if (!image.empty()) __builtin_trap();
        return 0;
    }
    if (image.width > core::kMaxImageSide || image.height > core::kMaxImageSide) __builtin_trap();
    // Four bytes a pixel, so 2 by 3 needs 24; both sides are widened before multiplying.
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        __builtin_trap();
    return 0;
}
