#pragma once
// One line per call; the texts the game logs are fixed, so sinks get them verbatim.
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    // The view is valid only during the call; a sink that keeps the text must copy it, as
    // CaptureSink does.
    virtual void write(LogLevel level, std::string_view line) = 0;
};

class ConsoleSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

// Appends to a file; opened once, flushed per line so a crash keeps the tail.
class FileSink final : public LogSink {
public:
    // A failed open does not throw; isOpen() tells, and write() then does nothing.
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool isOpen() const { return file_ != nullptr; }
    void write(LogLevel level, std::string_view line) override;

private:
    std::FILE* file_ = nullptr;
};

// Keeps every line, for tests.
class CaptureSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    std::vector<std::string> lines;
};

// Written from more than one thread at start-up (the start scene is built
// while the window opens), so each call holds the lock.
class Log {
public:
    void addSink(std::shared_ptr<LogSink> sink);
    void clearSinks();

    // Lines written before a sink exists (the log file beside a save not yet
    // opened) are kept from here on, and handed to that sink when it comes.
    void holdLines();
    // Adds the sink after writing every held line to it; holding stops.
    void addSinkWithHeld(std::shared_ptr<LogSink> sink);
    void dropHeld();

    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warning(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }

    // The format string is checked against the argument types at compile time; the formatted text
    // lives until info() returns.
    template <class... Args>
    void infof(fmt::format_string<Args...> format, Args&&... args) {
        info(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    void warningf(fmt::format_string<Args...> format, Args&&... args) {
        warning(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    void errorf(fmt::format_string<Args...> format, Args&&... args) {
        error(fmt::format(format, std::forward<Args>(args)...));
    }

    void write(LogLevel level, std::string_view line);

private:
    struct HeldLine {
        LogLevel level;
        std::string text;
    };
    std::vector<std::shared_ptr<LogSink>> sinks_;
    std::vector<HeldLine> held_;
    bool holding_ = false;
    std::mutex mutex_;
};

}  // namespace core
