// A sound recipe book: parse it, then synthesise the first few clips.
#include "core/audio/synth.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    const core::synth::RecipeBook book =
        core::synth::parseRecipes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", errors);
    // Each clip may be up to half a minute of samples; a few keep an input quick.
    constexpr size_t kClipsPerInput = 3;
    for (size_t i = 0; i < book.recipes.size() && i < kClipsPerInput; ++i)
        (void)core::synth::render(book.recipes[i], book.sampleRate);
    return 0;
}
