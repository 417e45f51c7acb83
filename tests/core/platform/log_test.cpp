#include "core/platform/log.hpp"

#include <gtest/gtest.h>

namespace {

// Lines said before the log file exists reach it once it does, in order, once.
TEST(Log, HeldLinesReachTheSinkThatComesLater) {
    core::Log log;
    auto console = std::make_shared<core::CaptureSink>();
    log.holdLines();
    log.addSink(console);
    log.error("the save was damaged");
    log.info("playing on");

    auto file = std::make_shared<core::CaptureSink>();
    log.addSinkWithHeld(file);
    log.warning("after");
    EXPECT_EQ(file->lines, (std::vector<std::string>{"the save was damaged", "playing on", "after"}));
    EXPECT_EQ(console->lines, file->lines);

    auto late = std::make_shared<core::CaptureSink>();
    log.addSinkWithHeld(late);
    EXPECT_TRUE(late->lines.empty()) << "holding ends with the first sink that takes the lines";
}

}  // namespace
