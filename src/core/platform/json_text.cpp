#include "core/platform/json_text.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace core {

namespace {

std::string place(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < byte; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return fmt::format("line {}, column {}", line, byte - lineStart + 1);
}

struct Problem {
    size_t byte = std::string_view::npos;
    std::string message;
};

bool numberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// What the tree builder would take but the game cannot: nesting past the cap
// (every reader recurses), and numbers no float holds (converting one is
// undefined). Brackets and digits inside strings do not count.
Problem scan(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return {i, fmt::format("nested deeper than {} levels", kMaxJsonDepth)};
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (numberCharacter(c)) {
            size_t end = i;
            while (end < text.size() && numberCharacter(text[end])) ++end;
            const std::string token(text.substr(i, end - i));
            const double value = std::strtod(token.c_str(), nullptr);
            if (!(std::fabs(value) <= FLT_MAX)) return {i, fmt::format("number out of range: {:.40}", token)};
            i = end - 1;
        }
    }
    return {};
}

// The library's tree builder, keeping the first error's byte and message instead of throwing.
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit TreeBuilder(nlohmann::json& out) : json_sax_dom_parser(out, false) {}

    bool parse_error(std::size_t byte, const std::string& /*token*/, const nlohmann::detail::exception& e) {
        errorByte = byte;
        // The message without the library's "[json.exception.…] " tag.
        std::string_view what = e.what();
        if (const size_t tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
        // A syntax error names its own line and column; the caller adds the place once.
        if (what.starts_with("parse error at line"))
            if (const size_t colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
        message = what;
        return false;
    }

    size_t errorByte = 0;
    std::string message;
};

}  // namespace

bool readTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = "no such file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return false;
    }
    if (fs::file_size(path, ec) > maxBytes && !ec) {
        error = fmt::format("larger than {} bytes", maxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot be read ({})", std::strerror(errno));
        return false;
    }
    // The size is read as it goes: a file may grow after the status call.
    out.clear();
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.append(chunk, static_cast<size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            error = fmt::format("larger than {} bytes", maxBytes);
            out.clear();
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return true;
}

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    if (const Problem problem = scan(text); problem.byte != std::string_view::npos) {
        error = fmt::format("{}: {}", place(text, problem.byte), problem.message);
        return false;
    }
    nlohmann::json parsed;
    TreeBuilder builder(parsed);
    if (!nlohmann::json::sax_parse(text, &builder) || parsed.is_discarded()) {
        error = fmt::format("{}: {}", place(text, builder.errorByte > 0 ? builder.errorByte - 1 : 0),
                            builder.message.empty() ? "malformed JSON" : builder.message);
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace core
