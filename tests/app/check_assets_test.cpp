/*
 * Runs the asset checker over a full copy of the game's assets, first unchanged and then with one
 * button handler misspelt. The unchanged copy must give no failures, so those of the second run
 * can come only from the edit.
 */
#include "app/check_assets.hpp"
#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Returns the checker's failure count and puts what it wrote to stderr in `printed`. Each call
// builds a fresh world, so edits made to the folder since the last call are read.
int checkAssetsIn(const testing_support::AssetFolder& folder, std::string& printed) {
    testing_support::TestWorld tw(folder.options());
    testing::internal::CaptureStderr();
    const int failed = app::checkAssets(*tw);
    printed = testing::internal::GetCapturedStderr();
    return failed;
}

TEST(CheckAssets, AMisspeltButtonHandlerInACopyOfTheAssetsIsReportedWithItsPlace) {
    testing_support::AssetFolder copy;
    fs::copy(DM_ASSET_DIR, copy.root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string printed;
    ASSERT_EQ(checkAssetsIn(copy, printed), 0) << printed;

    const fs::path hud = copy.root / "prefabs/hud/hud_canvas.json";
    std::stringstream text;
    text << std::ifstream(hud).rdbuf();
    std::string json = text.str();
    const auto at = json.find("\"handler\": \"OnButtonClick\"");
    // Without a match, replace() below would be given npos and throw.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, std::string("\"handler\": \"OnButtonClick\"").size(), "\"handler\": \"OnButonClick\"");
    // The temporary stream is closed at the end of this statement, so the edit is on disk before
    // the checker reads it.
    std::ofstream(hud) << json;

    EXPECT_GT(checkAssetsIn(copy, printed), 0);
    EXPECT_THAT(printed, testing::ContainsRegex("prefabs/hud/hud_canvas.json: HUDCanvas/[A-Za-z/]+: handler: "
                                                "Tovik_IngameUiControl has no operation \"OnButonClick\""));
}

}  // namespace
