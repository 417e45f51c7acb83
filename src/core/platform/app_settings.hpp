#pragma once
// Addresses, identifiers and keys the game needs but a player never edits:
// assets/settings.json, or the file given with --settings.
#include <map>
#include <string>
#include <string_view>

namespace core {

class Log;

class AppSettings {
public:
    // A settings file is a handful of addresses and switches; anything this big is not one.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // Reads a flat JSON object of strings; a bad file is logged and leaves the defaults.
    bool load(const std::string& path, Log& log);
    bool parse(std::string_view text, const std::string& source, Log& log);

    // The value, or the fallback when the key is missing.
    const std::string& get(std::string_view key, const std::string& fallback = empty()) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

private:
    static const std::string& empty();
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace core
