#include "core/platform/log.hpp"

#include <algorithm>

namespace core {

namespace {
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Info: break;
    }
    return "";
}
}  // namespace

void ConsoleSink::write(LogLevel level, std::string_view line) {
    // Info stays on stdout; warnings and errors go to stderr.
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    fmt::print(out, "{}{}\n", prefix(level), line);
    std::fflush(out);
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(LogLevel level, std::string_view line) {
    // A path that could not be opened left file_ null, so the line is dropped.
    if (!file_) return;
    fmt::print(file_, "{}{}\n", prefix(level), line);
    std::fflush(file_);
}

void CaptureSink::write(LogLevel, std::string_view line) { lines.emplace_back(line); }

bool CaptureSink::contains(std::string_view text) const { return count(text) > 0; }

size_t CaptureSink::count(std::string_view text) const {
    // Counts lines, not occurrences: a text found twice in one line still adds 1.
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::clearSinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
}

void Log::holdLines() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (holding_) held_.push_back({level, std::string(line)});
    for (auto& sink : sinks_) sink->write(level, line);
}

void Log::addSinkWithHeld(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    for (const HeldLine& line : held_) sink->write(line.level, line.text);
    sinks_.push_back(std::move(sink));
    held_.clear();
    holding_ = false;
}

void Log::dropHeld() {
    std::lock_guard lock(mutex_);
    held_.clear();
    holding_ = false;
}

}  // namespace core
