// Without libFuzzer (a compiler other than clang): runs the target once on each
// file named on the command line, or on every file in a named folder. With
// -max_total_time=N it then keeps going for N seconds on mutated copies of
// those inputs (byte flips, cuts, repeats, splices and tokens the loaders
// care about): a plain fuzzer, so CI without clang still explores a little.
// Built with the sanitizers, a crash writes the input that caused it to
// ./crash-standalone; a plain build (a packager's) has no hook to do it.
#if defined(__SANITIZE_ADDRESS__)
#define DM_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DM_SANITIZER_HOOKS 1
#endif
#endif

#ifdef DM_SANITIZER_HOOKS
#include <sanitizer/common_interface_defs.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes* gCurrent = nullptr;

#ifdef DM_SANITIZER_HOOKS
void saveCurrent() {
    if (!gCurrent) return;
    std::ofstream("crash-standalone", std::ios::binary)
        .write(reinterpret_cast<const char*>(gCurrent->data()), static_cast<std::streamsize>(gCurrent->size()));
    std::fprintf(stderr, "standalone driver: the input is in ./crash-standalone\n");
}
#endif

// Keeps a pointer, not a copy, so the input must live until the call returns. If the target dies,
// the reset is never reached and the pointer still names the culprit.
void run(const Bytes& input) {
    gCurrent = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    gCurrent = nullptr;
}

// A file that cannot be opened gives an empty input, not an error.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(file), {}};
}

constexpr std::string_view kTokens[] = {"1e400", "-1e39", "{", "}", "[", "]", "\"", ",", ":", "null", "0",
                                        "-1", "2147483648", "\\u0000", "\n", "prefab:", "../", "@", "#", "."};

class Mutator {
public:
    explicit Mutator(uint64_t seed) : random_(seed) {}

    // Copies one corpus entry and applies one to four steps, each to the result of the last. The
    // corpus itself never changes, so mutations do not pile up from run to run.
    Bytes mutate(const std::vector<Bytes>& corpus) {
        Bytes out = corpus[pick(corpus.size())];
        for (size_t n = 1 + pick(4); n > 0; --n) step(out, corpus);
        constexpr size_t kMaxInput = 1 << 20;
        // Repeats and splices can make the copy longer, so the result is cut to 1 MiB after the
        // last step.
        if (out.size() > kMaxInput) out.resize(kMaxInput);
        return out;
    }

private:
    // The distribution includes both ends, hence below - 1: pick(4) gives 0 to 3. Zero is handled
    // apart, as the subtraction would wrap round to the largest size_t.
    size_t pick(size_t below) { return below == 0 ? 0 : std::uniform_int_distribution<size_t>(0, below - 1)(random_); }

    void step(Bytes& out, const std::vector<Bytes>& corpus) {
        // May equal the size, which is a valid place to insert or cut a tail; the cases that need
        // a byte there test for it.
        const size_t at = pick(out.size() + 1);
        switch (pick(6)) {
            case 0:
                // Flips exactly one bit of one byte.
                if (!out.empty()) out[pick(out.size())] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 1:
                // Removes 1 to 16 bytes, stopping at the end: with 10 bytes and at = 8, at most 2
                // go.
                if (at < out.size()) out.erase(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(std::min(out.size(), at + 1 + pick(16))));
                break;
            case 2: {
                const std::string_view token = kTokens[pick(std::size(kTokens))];
                out.insert(out.begin() + static_cast<long>(at), token.begin(), token.end());
                break;
            }
            case 3:
                if (at < out.size()) {
                    const size_t length = std::min(out.size() - at, 1 + pick(64));
                    // A copy, because inserting a vector's own range into itself is not allowed:
                    // the insertion may move the bytes being read.
                    const Bytes chunk(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + length));
                    for (size_t r = 1 + pick(8); r > 0; --r) out.insert(out.begin() + static_cast<long>(at), chunk.begin(), chunk.end());
                }
                break;
            case 4: {
                const Bytes& other = corpus[pick(corpus.size())];
                const size_t from = pick(other.size() + 1);
                // Keeps the head of this input and adds the tail of a corpus entry: at = 3 and
                // from = 5 of 8 bytes give 3 + 3 = 6.
                out.resize(at);
                out.insert(out.end(), other.begin() + static_cast<long>(from), other.end());
                break;
            }
            default:
                if (!out.empty()) out[pick(out.size())] = static_cast<uint8_t>(pick(256));
                break;
        }
    }

    std::mt19937_64 random_;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("-max_total_time=")) {
            seconds = std::atof(argv[i] + std::strlen("-max_total_time="));
            continue;
        }
        if (arg.starts_with("-seed=")) {
            seed = std::strtoull(argv[i] + std::strlen("-seed="), nullptr, 10);
            continue;
        }
        if (arg.starts_with("-")) continue;  // libFuzzer options this driver does not have
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) corpus.push_back(readFile(entry.path()));
        } else {
            corpus.push_back(readFile(path));
        }
    }
#ifdef DM_SANITIZER_HOOKS
    __sanitizer_set_death_callback(saveCurrent);
#endif
    for (const Bytes& input : corpus) run(input);
    size_t mutated = 0;
    if (seconds > 0 && !corpus.empty()) {
        Mutator mutator(seed);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            run(mutator.mutate(corpus));
            ++mutated;
        }
    }
    std::printf("ran %zu inputs and %zu mutations (seed %llu), no crash\n", corpus.size(), mutated,
                static_cast<unsigned long long>(seed));
    return 0;
}
