#include "flow/loading.hpp"

#include "core/animation/tween_ui.hpp"
#include "core/objects/world.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_system.hpp"
#include "flow/level_selection2.hpp"

DM_REGISTER_COMPONENT(Loading);
DM_REGISTER_COMPONENT(LoadingScene);

namespace {
constexpr float kLoadedProgress = 0.9f;  // the load is done and waits for the switch
constexpr float kCreepSeconds = 1;
constexpr float kCheckDelay = 0.5f;
constexpr float kFinalFillSeconds = 5;
}  // namespace

const std::string& Loading::targetScene() const {
    return levelSelection2::levelName.empty() ? level : levelSelection2::levelName;
}

void Loading::Start() {
    if (!autoload) return;
    world().time.timeScale = 1;
    async = world().loadSceneAsync(targetScene());
    async->allowSceneActivation = false;
    if (core::Text* shown = text.get()) shown->text = "0%";
    _Loading();
}

// Without autoload no operation exists, so a call by name does nothing.
void Loading::_Loading() {
    if (!async) return;
    core::Image* bar = load.get();
    if (!bar) {
        async->allowSceneActivation = true;  // nothing to watch fill, so no reason to wait
        return;
    }
    auto& tweens = world().system<core::Tweens>();
    if (async->progress < kLoadedProgress) {
        // At progress 0.4 the bar moves to 0.4 within 1 s, and 0.5 s later the progress is read
        // again.
        core::tweenFillAmount(tweens, *bar, async->progress, kCreepSeconds,
                              {.owner = this, .onComplete = [this] { invoke("_Loading", kCheckDelay); }});
        return;
    }
    core::tweenFillAmount(tweens, *bar, 1, kFinalFillSeconds,
                          {.owner = this, .onComplete = [operation = async] { operation->allowSceneActivation = true; }});
}

void LoadingScene::Start() {
    world().time.timeScale = 1;
    world().system<core::Ui>().activityIndicator.show();
    world().loadScene("GamePlay");
    invoke("LateStart", 1);
}

void Loading::describe(core::Describe<Loading>& d) {
    d.field("load", &Loading::load)
        .field("text", &Loading::text)
        .field("level", &Loading::level)
        .field("autoload", &Loading::autoload)
        .method("_Loading", &Loading::_Loading);

}

void LoadingScene::describe(core::Describe<LoadingScene>& d) {
    d.method("LateStart", &LoadingScene::LateStart);

}
