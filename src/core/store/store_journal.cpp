#include "core/store/store_journal.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

namespace core {

namespace {

constexpr std::string_view kMagic = "dead-mile journal 1 ";

// Splits off the next blank-separated word of `rest`.
std::string_view word(std::string_view& rest) {
    const size_t end = rest.find(' ');
    const std::string_view first = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return first;
}

template <class Number>
bool number(std::string_view& rest, Number& value) {
    const std::string_view text = word(rest);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A run's texts go on one line as words: "=" then the text with '%', blanks
// and line breaks written as %XX, so an empty text is a word too.
std::string textWord(std::string_view text) {
    std::string out = "=";
    for (const char c : text) {
        const bool escaped = c == '%' || c == ' ' || c == '\n' || c == '\r';
        if (escaped) out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else out += c;
    }
    return out;
}

bool readText(std::string_view& rest, std::string& value) {
    const std::string_view written = word(rest);
    if (!written.starts_with('=')) return false;
    value.clear();
    for (size_t i = 1; i < written.size(); ++i) {
        if (written[i] != '%') {
            value += written[i];
            continue;
        }
        unsigned char c = 0;
        const char* digits = written.data() + i + 1;
        if (i + 2 >= written.size() || std::from_chars(digits, digits + 2, c, 16).ptr != digits + 2) return false;
        value += static_cast<char>(c);
        i += 2;
    }
    return true;
}

bool parseRun(std::string_view rest, RunRow& run) {
    return number(rest, run.endedAt) && number(rest, run.distance) && !std::isnan(run.distance) &&
           number(rest, run.kills) && number(rest, run.cashBanked) && readText(rest, run.era) &&
           readText(rest, run.scene) && readText(rest, run.mode) && readText(rest, run.ride) &&
           readText(rest, run.ending) && rest.empty();
}

// One change line; the key comes last, so it may hold any character but a line break.
bool parseChange(std::string_view line, Change& change) {
    std::string_view rest = line;
    const std::string_view op = word(rest);
    bool ok = false;
    if (op == "erase") {
        change.op = ChangeOp::EraseAll;
        return rest.empty();
    }
    if (op == "run") {
        change.op = ChangeOp::AddRun;
        return parseRun(rest, change.run);
    }
    if (op == "int") {
        change.op = ChangeOp::Set;
        change.value.kind = StoredKind::Int;
        ok = number(rest, change.value.intValue);
    } else if (op == "float") {
        change.op = ChangeOp::Set;
        change.value.kind = StoredKind::Float;
        ok = number(rest, change.value.floatValue) && !std::isnan(change.value.floatValue);
    } else if (op == "add" || op == "spend") {
        change.op = op == "add" ? ChangeOp::Add : ChangeOp::Spend;
        ok = number(rest, change.amount) && number(rest, change.ints.defaultValue) &&
             number(rest, change.ints.lowest) && number(rest, change.ints.highest);
    } else if (op == "raise") {
        change.op = ChangeOp::Raise;
        change.value.kind = StoredKind::Float;
        ok = number(rest, change.value.floatValue) && number(rest, change.floats.defaultValue) &&
             number(rest, change.floats.lowest) && std::isfinite(change.floats.defaultValue) &&
             !std::isnan(change.value.floatValue);
    }
    change.key = std::string(rest);
    return ok && !change.key.empty();
}

std::string changeLine(const Change& change) {
    switch (change.op) {
        case ChangeOp::Set:
            return change.value.kind == StoredKind::Int ? fmt::format("int {} {}", change.value.intValue, change.key)
                                                        : fmt::format("float {} {}", change.value.floatValue, change.key);
        case ChangeOp::Add:
        case ChangeOp::Spend:
            return fmt::format("{} {} {} {} {} {}", change.op == ChangeOp::Add ? "add" : "spend", change.amount,
                               change.ints.defaultValue, change.ints.lowest, change.ints.highest, change.key);
        case ChangeOp::Raise:
            return fmt::format("raise {} {} {} {}", change.value.floatValue, change.floats.defaultValue,
                               change.floats.lowest, change.key);
        case ChangeOp::EraseAll: return "erase";
        case ChangeOp::AddRun: {
            const RunRow& run = change.run;
            return fmt::format("run {} {} {} {} {} {} {} {} {}", run.endedAt, run.distance, run.kills, run.cashBanked,
                               textWord(run.era), textWord(run.scene), textWord(run.mode), textWord(run.ride),
                               textWord(run.ending));
        }
    }
    return {};
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// A new file's name survives a power cut only once its folder is synced.
void syncFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

int freshToken() {
    std::random_device source;
    std::uniform_int_distribution<int> pick(1, INT_MAX);
    return pick(source);
}

}  // namespace

bool parseJournal(std::string_view text, JournalContents& contents, std::string& why) {
    contents = {};
    int lineNumber = 0;
    bool inBatch = false;
    Batch batch;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A last line without its break was cut short by a crash; so is its batch.
        if (end == std::string_view::npos) break;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++lineNumber;
        if (lineNumber == 1) {
            std::string_view rest = line;
            if (!line.starts_with(kMagic) || !number(rest = line.substr(kMagic.size()), contents.token) ||
                contents.token <= 0) {
                why = "line 1: not a journal header";
                return false;
            }
            continue;
        }
        if (line == "batch" && !inBatch) {
            inBatch = true;
            batch = {};
        } else if (line == "end" && inBatch && !batch.changes.empty()) {
            inBatch = false;
            batch.journalIndex = static_cast<int>(contents.batches.size());
            contents.batches.push_back(std::move(batch));
        } else if (Change change; inBatch && parseChange(line, change)) {
            batch.changes.push_back(std::move(change));
        } else {
            why = fmt::format("line {}: not a journal line", lineNumber);
            return false;
        }
    }
    if (lineNumber == 0) {
        why = "line 1: not a journal header";
        return false;
    }
    return true;
}

std::string journalHeader(int token) { return fmt::format("{}{}\n", kMagic, token); }

std::string journalBatch(const Batch& batch) {
    std::string text = "batch\n";
    for (const Change& change : batch.changes) text += changeLine(change) + '\n';
    return text + "end\n";
}

void StoreJournal::adopt(int token, int count) {
    token_ = token;
    count_ = count;
}

bool StoreJournal::append(std::vector<Batch>& queue, std::string& why) {
    std::string text;
    const bool fresh = token_ == 0;
    const int token = fresh ? freshToken() : token_;
    if (fresh) text = journalHeader(token);
    int count = count_;
    for (const Batch& batch : queue)
        if (batch.journalIndex < 0) text += journalBatch(batch);
    if (!fresh && text.empty()) return true;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fresh ? O_TRUNC : O_APPEND);
    const int fd = ::open(path_.c_str(), flags, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const off_t before = fresh ? 0 : lseek(fd, 0, SEEK_END);
    const bool ok = writeAll(fd, text) && fdatasync(fd) == 0;
    if (!ok) {
        why = std::strerror(errno);
        // Cut back to the last whole batch, so the next append follows it.
        if (!fresh && (before < 0 || ftruncate(fd, before) != 0)) {
            // The file may end in half a batch: the next append writes a whole new one.
            token_ = 0;
            count_ = 0;
            for (Batch& batch : queue) batch.journalIndex = -1;
        }
    }
    ::close(fd);
    if (!ok) return false;
    if (fresh) syncFolder(path_);
    for (Batch& batch : queue)
        if (batch.journalIndex < 0) batch.journalIndex = count++;
    token_ = token;
    count_ = count;
    return true;
}

void StoreJournal::remove() {
    if (token_ == 0 && !std::filesystem::exists(path_)) return;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    syncFolder(path_);
    token_ = 0;
    count_ = 0;
}

}  // namespace core
