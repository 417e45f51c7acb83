#pragma once
// Which of the three ways of playing led into the scene. The menus set it
// before they load a gameplay scene; a scene started any other way plays the
// car-era run. It outlives scenes, so "PlayAgain" keeps it.
#include "core/objects/class_wide.hpp"

#include <array>
#include <optional>
#include <string_view>

enum class GameModes { car = 0, bike = 1, missions = 2 };
constexpr std::array<std::string_view, 3> enumNames(GameModes) { return {"car", "bike", "missions"}; }

class GameMode {
public:
    static inline GameModes current = GameModes::car;
    static inline const core::ClassWideReset currentReset{current};

    // The bike rig plays both the bike-era run and the missions.
    static bool ridesBike() { return current != GameModes::car; }
    static std::string_view name(GameModes mode) { return enumNames(mode)[static_cast<size_t>(mode)]; }
    static std::optional<GameModes> parse(std::string_view text) {
        const auto names = enumNames(GameModes{});
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return static_cast<GameModes>(i);
        return std::nullopt;
    }
};
