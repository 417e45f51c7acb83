// OpenRTB native answers from an ad server: parse, then look up every asset by name.
#include "ads/openrtb_native.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const NativeParse result = parseNativeResponse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok) return 0;
    for (const NativeAsset& asset : result.ad.assets) (void)result.ad.asset(asset.name);
    return 0;
}
