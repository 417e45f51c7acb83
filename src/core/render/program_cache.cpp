#include "core/render/program_cache.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "DMPROG1\n";
// Far above any program of ours; a larger file is not one of these.
constexpr uintmax_t kMaxFileBytes = 16u << 20;

uint64_t fnv1a(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

void putWord(std::string& out, uint32_t word) { out.append(reinterpret_cast<const char*>(&word), sizeof word); }

// Reads a word at `at` and moves past it; false when the text is too short.
bool takeWord(std::string_view text, size_t& at, uint32_t& word) {
    if (text.size() - at < sizeof word) return false;
    std::memcpy(&word, text.data() + at, sizeof word);
    at += sizeof word;
    return true;
}

}  // namespace

fs::path ProgramCache::defaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return fs::path(cache) / "dead-mile" / "programs";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".cache" / "dead-mile" / "programs";
    return {};
}

fs::path ProgramCache::fileFor(std::string_view key, int place) const {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx-%d.bin", static_cast<unsigned long long>(fnv1a(key)), place);
    return folder_ / name;
}

// The file holds the whole key, so two keys sharing a file name never mix.
std::optional<ProgramBinary> ProgramCache::find(std::string_view key, int place) const {
    if (!keeps()) return std::nullopt;
    const fs::path path = fileFor(key, place);
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxFileBytes) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!text.starts_with(kMagic)) return std::nullopt;
    size_t at = kMagic.size();
    uint32_t keyLength = 0, length = 0;
    ProgramBinary binary;
    if (!takeWord(text, at, keyLength) || text.size() - at < keyLength ||
        std::string_view(text).substr(at, keyLength) != key)
        return std::nullopt;
    at += keyLength;
    if (!takeWord(text, at, binary.format) || !takeWord(text, at, length) || text.size() - at != length || length == 0)
        return std::nullopt;
    binary.bytes.assign(text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
    return binary;
}

// Written beside and renamed into place: a game starting meanwhile reads the old file or the new, never half.
void ProgramCache::keep(std::string_view key, int place, const ProgramBinary& binary) const {
    if (!keeps() || binary.bytes.empty()) return;
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) return;
    std::string text(kMagic);
    putWord(text, static_cast<uint32_t>(key.size()));
    text.append(key);
    putWord(text, binary.format);
    putWord(text, static_cast<uint32_t>(binary.bytes.size()));
    text.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());
    const fs::path path = fileFor(key, place);
    fs::path partial = path;
    partial += ".part";
    partial += std::to_string(getpid());
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file.write(text.data(), static_cast<std::streamsize>(text.size()))) {
            file.close();
            fs::remove(partial, error);
            return;
        }
    }
    fs::rename(partial, path, error);
    if (error) fs::remove(partial, error);
}

}  // namespace core
