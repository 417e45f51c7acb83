#pragma once
// The kit's enumerations, shared by the kit and the network clients.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class AdNetwork : int32_t {
    EMPTY = 0,
    PRIMARYINTERSTITIAL = 1,
    KESTRAINTERSTITIAL = 2,
    PRIMARYREWARDEDVIDEO = 3,
    SECONDARY = 4,
    PARTNERADS = 5,
};
constexpr auto enumNames(AdNetwork) {
    return std::array<std::string_view, 6>{"EMPTY",          "PRIMARYINTERSTITIAL", "KESTRAINTERSTITIAL",
                                           "PRIMARYREWARDEDVIDEO", "SECONDARY",    "PARTNERADS"};
}
// The enumeration name, or the decimal value for one outside the list.
std::string adNetworkName(AdNetwork network);

enum class BannerSize : int32_t { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
constexpr auto enumNames(BannerSize) {
    return std::array<std::string_view, 5>{"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"};
}

enum class AndroidStore : int32_t { Google = 0, Amazon = 1 };
constexpr auto enumNames(AndroidStore) { return std::array<std::string_view, 2>{"Google", "Amazon"}; }

// Where the primary network's banner sits on the screen.
enum class AdPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
constexpr auto enumNames(AdPosition) {
    return std::array<std::string_view, 7>{"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
}

enum class AnalyticsGender : int32_t { Male = 0, Female = 1, Unspecified = 2 };
constexpr auto enumNames(AnalyticsGender) { return std::array<std::string_view, 3>{"Male", "Female", "Unspecified"}; }
