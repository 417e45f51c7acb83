// The player's options in the store: defaults, ranges, bad values, a restart,
// a reset that keeps progress, and rebinding.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "options/game_options.hpp"
#include "persistence/keys.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <unistd.h>

namespace {

using options::Action;
using options::Device;
using core::Key;

// An options store in memory with its log captured, so a test can check both the value read and
// the warning given. The store is declared last and so destroyed first, while the log it was
// opened with still exists.
struct Store {
    Store() {
        // The sink is attached before the store is opened, so lines written during the opening are
        // captured too.
        log.addSink(capture);
        store = core::SettingsStore::open(":memory:", log);
    }
    options::GameOptions load() { return options::loadOptions(*store, log); }

    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
    std::unique_ptr<core::SettingsStore> store;
};

TEST(Options, AFreshStoreReadsEveryDefault) {
    Store s;
    const options::GameOptions o = s.load();
    EXPECT_EQ(o.masterVolume, 100);
    EXPECT_EQ(o.deadZone, 15);
    EXPECT_TRUE(o.vsync);
    EXPECT_TRUE(o.screenShake);
    EXPECT_TRUE(o.pauseOnFocusLoss);
    EXPECT_TRUE(o.muteOnFocusLoss);
    // The window place is optional, and a store without one gives no value instead of a made-up
    // position.
    EXPECT_FALSE(o.window);
    EXPECT_EQ(o.bindings.keys, options::Bindings::defaults(Device::Keyboard));
    EXPECT_EQ(o.bindings.pads, options::Bindings::defaults(Device::Gamepad));
    // A missing key is the normal state of a new store, so it yields the default without a
    // warning.
    EXPECT_TRUE(s.capture->lines.empty());
}

// Each stored value, and what the option reads as.
TEST(Options, ValuesOutOfRangeOrOfTheWrongTypeReadAsTheDefaultWithOneLine) {
    // The reader turns each option into an int, so volumes, switches and keys fit the same table.
    // The key name is also the text searched for in the log.
    struct Case {
        const char* key;
        std::function<void(core::SettingsStore&)> store;
        std::function<int(const options::GameOptions&)> read;
        int expected;
        bool warned;
    };
    // A bad value gives the default and is not moved to the nearest limit: a music volume of -1
    // reads as 100, not 0, and a dead zone of 51 reads as 15. In the binding lists entry 6 is
    // nitrous and entry 7 is pause. A stored 0 for a key is valid and leaves the action unbound.
    const Case cases[] = {
        {"options.masterVolume", [](auto& s) { s.setInt("options.masterVolume", 0); }, [](auto& o) { return o.masterVolume; }, 0, false},
        {"options.masterVolume", [](auto& s) { s.setInt("options.masterVolume", 101); }, [](auto& o) { return o.masterVolume; }, 100, true},
        {"options.musicVolume", [](auto& s) { s.setInt("options.musicVolume", -1); }, [](auto& o) { return o.musicVolume; }, 100, true},
        {"options.effectsVolume", [](auto& s) { s.setFloat("options.effectsVolume", 40.0f); }, [](auto& o) { return o.effectsVolume; }, 100, true},
        {"options.uiScale", [](auto& s) { s.setInt("options.uiScale", 150); }, [](auto& o) { return o.uiScale; }, 150, false},
        {"options.uiScale", [](auto& s) { s.setInt("options.uiScale", 74); }, [](auto& o) { return o.uiScale; }, 100, true},
        {"options.deadZone", [](auto& s) { s.setInt("options.deadZone", 51); }, [](auto& o) { return o.deadZone; }, 15, true},
        {"options.vsync", [](auto& s) { s.setInt("options.vsync", 2); }, [](auto& o) { return int(o.vsync); }, 1, true},
        {"options.muted", [](auto& s) { s.setInt("options.muted", 1); }, [](auto& o) { return int(o.muted); }, 1, false},
        {"options.key.nitrous", [](auto& s) { s.setInt("options.key.nitrous", 250); }, [](auto& o) { return int(o.bindings.keys[6]); }, int(Key::Space), true},
        {"options.key.nitrous", [](auto& s) { s.setInt("options.key.nitrous", int(Key::PadA)); }, [](auto& o) { return int(o.bindings.keys[6]); }, int(Key::Space), true},
        {"options.pad.pause", [](auto& s) { s.setInt("options.pad.pause", int(Key::PadBack)); }, [](auto& o) { return int(o.bindings.pads[7]); }, int(Key::PadBack), false},
        {"options.key.pause", [](auto& s) { s.setInt("options.key.pause", 0); }, [](auto& o) { return int(o.bindings.keys[7]); }, int(Key::None), false},
    };
    for (const Case& c : cases) {
        Store s;
        c.store(*s.store);
        const options::GameOptions o = s.load();
        EXPECT_EQ(c.read(o), c.expected) << c.key;
        // Exactly one line may name the key, so a warning repeated for the same value fails as
        // well.
        EXPECT_EQ(s.capture->count(c.key), c.warned ? 1u : 0u) << c.key;
    }
}

TEST(Options, ANewerGameKeepsItsVersionAndItsValuesThatFit) {
    Store s;
    // A version above the one this game writes brings a notice in the log, but values that are in
    // range are still taken.
    s.store->setInt("options.version", 7);
    s.store->setInt("options.masterVolume", 30);
    options::GameOptions o = s.load();
    EXPECT_TRUE(s.capture->contains("newer game (version 7)"));
    EXPECT_EQ(o.masterVolume, 30);
    options::saveOptions(*s.store, o);
    // Saving must not lower the version, or the newer game would later take its own data for old.
    EXPECT_EQ(s.store->getInt("options.version"), 7);
}

TEST(Options, EverythingChangedSurvivesARestart) {
    // The process number in the name keeps test runs going on at the same time from sharing one
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("dm-options-" + std::to_string(::getpid()) + ".db");
    options::GameOptions changed;
    changed.masterVolume = 35;
    // Zero is a real setting and has to come back as 0, not be taken for a missing value and
    // replaced by 100.
    changed.musicVolume = 0;
    changed.effectsVolume = 80;
    changed.muted = true;
    changed.tiltSensitivity = 250;
    changed.deadZone = 5;
    changed.fullscreen = true;
    changed.vsync = false;
    changed.uiScale = 125;
    changed.screenShake = false;
    changed.reducedFlashing = true;
    changed.pauseOnFocusLoss = false;
    changed.muteOnFocusLoss = false;
    // The negative x is deliberate: a window on a monitor to the left of the main one has such a
    // position.
    changed.window = options::WindowPlace{-200, 40, 432, 768};
    std::string why;
    ASSERT_TRUE(changed.bindings.rebind(Action::Nitrous, Device::Keyboard, Key::N, why)) << why;
    ASSERT_TRUE(changed.bindings.rebind(Action::Pause, Device::Gamepad, Key::PadBack, why)) << why;
    {
        // The inner block closes the first store before the file is opened again, so the second
        // one can only know what was written to disk.
        core::Log log;
        auto store = core::SettingsStore::open(path.string(), log);
        options::saveOptions(*store, changed);
    }
    core::Log log;
    auto store = core::SettingsStore::open(path.string(), log);
    const options::GameOptions read = options::loadOptions(*store, log);
    // The store is closed before its files are deleted. SQLite may keep the two files with
    // suffixes beside the database, and removing one that does not exist is no error.
    store.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);

    EXPECT_EQ(read.masterVolume, 35);
    EXPECT_EQ(read.musicVolume, 0);
    EXPECT_EQ(read.effectsVolume, 80);
    EXPECT_TRUE(read.muted);
    EXPECT_EQ(read.tiltSensitivity, 250);
    EXPECT_EQ(read.deadZone, 5);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_FALSE(read.vsync);
    EXPECT_EQ(read.uiScale, 125);
    EXPECT_FALSE(read.screenShake);
    EXPECT_TRUE(read.reducedFlashing);
    EXPECT_FALSE(read.pauseOnFocusLoss);
    EXPECT_FALSE(read.muteOnFocusLoss);
    // The window is dereferenced right after this, so the test has to stop here if it is missing.
    ASSERT_TRUE(read.window);
    EXPECT_EQ(read.window->x, -200);
    EXPECT_EQ(read.window->height, 768);
    EXPECT_EQ(read.bindings.keys, changed.bindings.keys);
    EXPECT_EQ(read.bindings.pads, changed.bindings.pads);
}

TEST(Options, AResetTouchesOnlyTheOptions) {
    Store s;
    options::GameOptions changed;
    changed.masterVolume = 10;
    std::string why;
    ASSERT_TRUE(changed.bindings.rebind(Action::SteerLeft, Device::Keyboard, Key::J, why));
    options::saveOptions(*s.store, changed);
    // The steering layout is stored through the game's own keys, yet it belongs to the options and
    // is reset with them. The coins and the best distance written next to it are progress and must
    // stay.
    keys::setInt(*s.store, keys::Control, 2);
    keys::setInt(*s.store, keys::TotalCoins, 900);
    keys::setFloat(*s.store, keys::BestDistance, 1234);

    options::resetOptions(*s.store);
    const options::GameOptions o = s.load();
    EXPECT_EQ(o.masterVolume, 100);
    EXPECT_EQ(o.bindings.keys, options::Bindings::defaults(Device::Keyboard));
    EXPECT_EQ(keys::getInt(*s.store, keys::Control), keys::Control.defaultValue) << "the steering layout is an option";
    EXPECT_EQ(keys::getInt(*s.store, keys::TotalCoins), 900);
    EXPECT_EQ(keys::getFloat(*s.store, keys::BestDistance), 1234);
}

// Stored bindings are taken in the order of the actions; a later one on a key
// already held gets its default back, or nothing when that is held too.
TEST(Options, TwoActionsOnOneKeyInAHandEditedStoreNeverBothKeepIt) {
    struct Case {
        const char* name;
        Key frontLeft, nitrous;  // stored
        Key expectFrontLeft, expectNitrous, expectBackLeft;
    };
    const Case cases[] = {
        {"both on 5", Key::Digit5, Key::Digit5, Key::Digit5, Key::Space, Key::Digit2},
        {"both on the nitrous default", Key::Space, Key::Space, Key::Space, Key::None, Key::Digit2},
        {"front left on the back-left default", Key::Digit2, Key::Space, Key::Digit2, Key::Space, Key::None},
    };
    // In the first case nitrous finds 5 taken and goes back to Space. In the second, Space is
    // taken and is also its default, so it ends with nothing. In the third, front left holds 2, so
    // back left, which has no stored key, cannot have its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        s.store->setInt("options.key.gunFrontLeft", int(c.frontLeft));
        s.store->setInt("options.key.nitrous", int(c.nitrous));
        const options::Bindings b = s.load().bindings;
        EXPECT_EQ(b.bound(Action::GunFrontLeft, Device::Keyboard), c.expectFrontLeft);
        EXPECT_EQ(b.bound(Action::Nitrous, Device::Keyboard), c.expectNitrous);
        EXPECT_EQ(b.bound(Action::GunBackLeft, Device::Keyboard), c.expectBackLeft);
        // Inserting into the set fails for a key seen before, which catches a clash between any
        // two actions and not only the three checked above.
        std::set<Key> seen;
        for (Key k : b.keys) {
            // Unbound actions are passed over, since several of them may hold no key at once.
            if (k == Key::None) continue;
            EXPECT_TRUE(seen.insert(k).second) << core::keyName(k) << " twice";
        }
    }
}

}  // namespace
