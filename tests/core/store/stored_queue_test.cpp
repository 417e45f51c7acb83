#include "core/store/stored_queue.hpp"

#include "core/platform/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct QueueFile {
    QueueFile() : path(fs::temp_directory_path() / ("dm-queue-" + std::to_string(::getpid()) + ".sqlite")) {
        log.addSink(capture);
    }
    ~QueueFile() {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
    }
    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
    fs::path path;
};

std::vector<std::string> bodies(const core::StoredQueue& queue) {
    std::vector<std::string> out;
    for (const auto& entry : queue.oldest(100)) out.push_back(entry.body);
    return out;
}

TEST(StoredQueue, EntriesOutliveTheRunAndAFullQueueKeepsItsNewest) {
    QueueFile file;
    {
        core::StoredQueue queue(file.path.string(), 3, "Analytics", file.log);
        for (const char* body : {"a", "b", "c", "d"}) queue.push(body);
        EXPECT_EQ(bodies(queue), (std::vector<std::string>{"b", "c", "d"}));
    }
    core::StoredQueue reopened(file.path.string(), 3, "Analytics", file.log);
    const auto entries = reopened.oldest(2);
    ASSERT_EQ(entries.size(), 2u);
    reopened.removeThrough(entries.back().id);
    EXPECT_EQ(bodies(reopened), (std::vector<std::string>{"d"}));
    EXPECT_EQ(reopened.size(), 1u);
    EXPECT_TRUE(file.capture->lines.empty());
}

TEST(StoredQueue, AFileThatCannotBeOpenedIsOneLineAndHoldsNothing) {
    QueueFile file;
    core::StoredQueue queue(fs::temp_directory_path().string(), 3, "Analytics", file.log);
    queue.push("a");
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(queue.oldest(5).empty());
    ASSERT_EQ(file.capture->lines.size(), 1u);
    EXPECT_NE(file.capture->lines[0].find("Analytics: cannot open the queue " + fs::temp_directory_path().string()),
              std::string::npos)
        << file.capture->lines[0];
}

}  // namespace
