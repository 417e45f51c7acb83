// Feed documents: parse, then read every field the feeds read.
#include "core/net/xml.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The values read are dropped: the run only looks for input that crashes the parser or the
// accessors.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::Xml xml;
    if (!xml.parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    for (core::XmlNode count : xml.select("games/count")) (void)count.attributeInt16("id");
    for (core::XmlNode game : xml.select("games/game")) {
        (void)game.attributeInt16("id");
        // Each name is asked for whether or not the game has such a child, so absent fields are
        // exercised as well.
        for (const char* child : {"bundleId", "adsEnabled", "promoText", "thumbURL", "Link"})
            (void)game.childText(child);
    }
    return 0;
}
