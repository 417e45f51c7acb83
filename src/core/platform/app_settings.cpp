#include "core/platform/app_settings.hpp"

#include "core/platform/json_text.hpp"
#include "core/platform/log.hpp"

namespace core {

namespace {

struct Merge {
    const std::string& source;
    bool onlyKnownKeys;
    Log& log;

    // Strings replace, objects merge key by key; anything else is refused.
    void into(nlohmann::json& target, const nlohmann::json& from, const std::string& prefix) const {
        for (const auto& [key, value] : from.items()) {
            const std::string name = prefix + key;
            if (!value.is_string() && !value.is_object()) {
                log.errorf("settings: {}: \"{}\" must be a string", source, name);
                continue;
            }
            const auto existing = target.find(key);
            if (onlyKnownKeys && existing == target.end()) {
                log.warningf("settings: {}: unknown key \"{}\"", source, name);
                continue;
            }
            if (existing != target.end() && existing->is_object() != value.is_object()) {
                log.errorf("settings: {}: \"{}\" must be {}", source, name,
                           existing->is_object() ? "an object" : "a string");
                continue;
            }
            if (value.is_object()) into(target[key], value, name + ".");
            else target[key] = value;
        }
    }
};

}  // namespace

const std::string& AppSettings::empty() {
    // Static, because get() hands out a reference to it as the default fallback.
    static const std::string none;
    return none;
}

bool AppSettings::load(const std::string& path, Log& log) { return readFile(path, false, log); }

bool AppSettings::parse(std::string_view text, const std::string& source, Log& log) {
    return read(text, source, false, log);
}

bool AppSettings::loadOverrides(const std::string& path, Log& log) { return readFile(path, true, log); }

bool AppSettings::parseOverrides(std::string_view text, const std::string& source, Log& log) {
    return read(text, source, true, log);
}

bool AppSettings::readFile(const std::string& path, bool onlyKnownKeys, Log& log) {
    std::string text;
    std::string error;
    if (!readTextFile(path, kMaxBytes, text, error)) {
        log.errorf("settings: cannot read {}: {}", path, error);
        return false;
    }
    return read(text, path, onlyKnownKeys, log);
}

bool AppSettings::read(std::string_view text, const std::string& source, bool onlyKnownKeys, Log& log) {
    nlohmann::json j;
    std::string error;
    if (!parseJsonText(text, j, error)) {
        log.errorf("settings: {}: {}", source, error);
        return false;
    }
    if (!j.is_object()) {
        log.errorf("settings: {} is not a JSON object", source);
        return false;
    }
    Merge{source, onlyKnownKeys, log}.into(document_, j, "");
    values_.clear();
    flatten(document_, "");
    return true;
}

void AppSettings::flatten(const nlohmann::json& object, const std::string& prefix) {
    for (const auto& [key, value] : object.items()) {
        if (value.is_object()) flatten(value, prefix + key + ".");
        else values_[prefix + key] = value.get<std::string>();
    }
}

const std::string& AppSettings::get(std::string_view key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

}  // namespace core
