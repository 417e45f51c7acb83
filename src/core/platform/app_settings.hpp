#pragma once
// Addresses, identifiers and keys the game needs but a player never edits:
// assets/settings.json, with the file given with --settings over it.
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>

namespace core {

class Log;

class AppSettings {
public:
    // A settings file is a handful of addresses and switches; anything this big is not one.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // Reads a JSON object of strings, or of objects of them (read as
    // "outer.inner"); a bad file is logged and leaves what was read before.
    bool load(const std::string& path, Log& log);
    bool parse(std::string_view text, const std::string& source, Log& log);

    // The file's keys replace those read before, objects key by key; the rest
    // keep their values. A key that was not read before is named in one line
    // and left out.
    bool loadOverrides(const std::string& path, Log& log);
    bool parseOverrides(std::string_view text, const std::string& source, Log& log);

    // The value, or the fallback when the key is missing.
    const std::string& get(std::string_view key, const std::string& fallback = empty()) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

private:
    static const std::string& empty();
    bool read(std::string_view text, const std::string& source, bool onlyKnownKeys, Log& log);
    bool readFile(const std::string& path, bool onlyKnownKeys, Log& log);
    void flatten(const nlohmann::json& object, const std::string& prefix);

    nlohmann::json document_ = nlohmann::json::object();
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace core
