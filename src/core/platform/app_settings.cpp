/*
 * Reads string settings from JSON text into values_ and looks them up by key. load() passes a
 * file's text to parse(), which adds to what is stored, so a later file replaces equal keys and
 * keeps the others.
 */
#include "core/platform/app_settings.hpp"

#include "core/platform/log.hpp"

#include "core/platform/json_text.hpp"

namespace core {

const std::string& AppSettings::empty() {
    // Static, because get() hands out a reference to it as the default fallback.
    static const std::string none;
    return none;
}

bool AppSettings::load(const std::string& path, Log& log) {
    std::string text;
    std::string error;
    if (!readTextFile(path, kMaxBytes, text, error)) {
        log.errorf("settings: cannot read {}: {}", path, error);
        return false;
    }
    return parse(text, path, log);
}

bool AppSettings::parse(std::string_view text, const std::string& source, Log& log) {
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
    for (auto& [key, value] : j.items()) {
        // A bad value costs only its own key: {"a": 1, "b": "x"} logs a, stores b and returns
        // true.
        if (!value.is_string()) {
            log.errorf("settings: {}: \"{}\" must be a string", source, key);
            continue;
        }
        values_[key] = value.get<std::string>();
    }
    return true;
}

const std::string& AppSettings::get(std::string_view key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

}  // namespace core
