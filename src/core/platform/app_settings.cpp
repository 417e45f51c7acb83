#include "core/platform/app_settings.hpp"

#include "core/platform/log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace core {

const std::string& AppSettings::empty() {
    static const std::string none;
    return none;
}

bool AppSettings::load(const std::string& path, Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.errorf("settings: cannot read {}", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, log);
}

bool AppSettings::parse(std::string_view text, const std::string& source, Log& log) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log.errorf("settings: {} is not a JSON object", source);
        return false;
    }
    for (auto& [key, value] : j.items()) {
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
