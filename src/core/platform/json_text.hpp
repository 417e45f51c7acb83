#pragma once
// Reading files and JSON that come from outside the program (asset files,
// --settings, --replay, sound recipes) without trusting them: a size cap, a
// nesting cap, and errors that name the place instead of exceptions.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr size_t kMaxJsonDepth = 200;

// The whole of a regular file of at most `maxBytes`; false with `error` saying
// why not (missing, a folder, too big, unreadable). The file is not read past the cap.
bool readTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// False with `error` as "line L, column C: what is wrong" for malformed JSON, a
// number beyond a float's range, or arrays and objects nested deeper than
// kMaxJsonDepth.
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace core
