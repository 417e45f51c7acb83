#pragma once
// The loading family: the progress-bar panel of the car-era menu and the
// bridge scene of level-based play.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/text.hpp"

#include <memory>
#include <string>

namespace core {
class Image;
struct AsyncOperation;
}  // namespace core

// Loads the chosen scene in the background while its bar creeps up in 1.5 s
// cycles; once the scene waits for the switch the bar takes 5 s more to fill,
// however fast the load was, and only then does the scene change.
class Loading : public core::Behaviour {
public:
    core::Ref<core::Image> load;
    std::shared_ptr<core::AsyncOperation> async;
    core::Ref<core::Text> text;
    std::string level;
    bool autoload = false;

    void Start() override;
    void _Loading();
    // The environment chosen in the menu during this run of the game, else `level`.
    const std::string& targetScene() const;

    static void describe(core::Describe<Loading>& d);
};

// Turns the activity indicator and loads "GamePlay" at once.
class LoadingScene : public core::Behaviour {
public:
    void Start() override;
    // Scheduled 1 s after the start; it has nothing left to do.
    void LateStart() {}

    static void describe(core::Describe<LoadingScene>& d);
};
