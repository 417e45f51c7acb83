/*
 * Turns pointer presses and releases into menu actions by casting a ray and comparing the name of
 * the object it meets. A release on an environment writes the class-wide levelName and shows the
 * spinner object. LoadingSpin reads that name a second later and starts the load, so the name must
 * be in place by then. LoadingRotation works apart from this: it does not read levelName and loads
 * a fixed scene.
 */
#include "legacy/environment_menu.hpp"

#include "core/animation/tween.hpp"
#include "core/objects/world.hpp"
#include "flow/menu_sounds.hpp"
#include "flow/panels.hpp"
#include "legacy/ray_pick.hpp"

namespace {

struct Environment {
    std::string_view object;
    std::string_view scene;
};
// Object names are matched exactly, including case, and more than one style of capitals is in use.
// A renamed scene object stops matching and its release does nothing.
constexpr Environment kEnvironments[] = {{"highway", "highWayGameplay"},
                                         {"city", "cityGameplay"},
                                         {"NightCity", "NightGameplay"},
                                         {"UrbanCity", "UrbanGameplay"}};

constexpr core::Vec3 kPunch{1, 1, 0};
constexpr float kPunchSeconds = 0.3f;
constexpr float kSpinnerDelay = 1;
constexpr float kBackgroundTurn = -3;  // degrees a frame about its forward axis

void punch(core::GameObject& object) { object.world().system<core::Tweens>().punchScale(object, kPunch, kPunchSeconds); }

}  // namespace

std::string_view levelSelection::sceneOf(std::string_view objectName) {
    for (const Environment& e : kEnvironments)
        if (e.object == objectName) return e.scene;
    return {};
}

void levelSelection::Update() {
    const core::Input& input = world().input;
    // The press is handled before the release, so a tap that begins and ends within one frame runs
    // both in their natural order.
    if (input.pointerDown()) pressed(input.pointerPosition());
    if (input.pointerUp()) released(input.pointerPosition());
}

void levelSelection::pressed(const core::Vec2& pointer) {
    core::GameObject* object = pickObject(uiCamera.get(), pointer, kRayLength);
    hit = object;
    if (!object) return;
    flow::legacyClick();
    if (object->name == "BACK") {
        // "BACK" acts on the press, and the bike choice is shown before this menu switches its own
        // object off.
        flow::show(BIKESelection);
        gameObject().SetActive(false);
    } else if (object->name == "dayLight" || object->name == "Sunny") {
        punch(*object);
    }
}

// The release acts on what is under the pointer now, whatever the press hit.
void levelSelection::released(const core::Vec2& pointer) {
    core::GameObject* object = pickObject(uiCamera.get(), pointer, kRayLength);
    // Overwrites what the press stored, and becomes null when the release meets nothing.
    hit = object;
    if (!object) return;
    if (object->name == "BACK") {
        punch(*object);
        return;
    }
    const std::string_view scene = sceneOf(object->name);
    // Objects outside the table, such as "dayLight", end here: they react to the press but load
    // nothing.
    if (scene.empty()) return;
    // Recorded before the spinner is shown, because LoadingSpin takes the scene name from here.
    levelName = std::string(scene);
    flow::show(LadingSpin);
    gameObject().SetActive(false);
}

void levelSelection::describe(core::Describe<levelSelection>& d) {
    d.field("uiCamera", &levelSelection::uiCamera)
        .field("BIKESelection", &levelSelection::BIKESelection)
        .field("LadingSpin", &levelSelection::LadingSpin);
}

DM_REGISTER_COMPONENT(levelSelection);

// ---- LoadingSpin -------------------------------------------------------------------

void LoadingSpin::Start() { startRoutine(loadAfterASecond()); }

core::Routine LoadingSpin::loadAfterASecond() {
    co_await core::WaitForSeconds{kSpinnerDelay};
    // The name is read after the wait, so a change made during that second still counts.
    world().loadSceneAsync(levelSelection::levelName);
}

void LoadingSpin::Update() { transform().rotate(rotationDirection * world().time.deltaTime); }

void LoadingSpin::describe(core::Describe<LoadingSpin>& d) { d.field("rotationDirection", &LoadingSpin::rotationDirection); }

DM_REGISTER_COMPONENT(LoadingSpin);

// ---- LoadingRotation ---------------------------------------------------------------

void LoadingRotation::Start() { invoke("gameplay", kSpinnerDelay); }

void LoadingRotation::gameplay() { world().loadSceneAsync("GamePlay"); }

void LoadingRotation::Update() {
    if (core::GameObject* spinner = LoadinBg.get()) spinner->transform.rotate(core::kForward, kBackgroundTurn);
}

void LoadingRotation::describe(core::Describe<LoadingRotation>& d) {
    // Start schedules gameplay by its name as text, so this string and the one passed to invoke
    // must stay the same.
    d.field("LoadinBg", &LoadingRotation::LoadinBg).method("gameplay", &LoadingRotation::gameplay);
}

DM_REGISTER_COMPONENT(LoadingRotation);
