#include "hud/ingame_ui_control.hpp"

#include "ads/kestra_sdk.hpp"
#include "core/audio/audio.hpp"
#include "core/engine/device.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_image.hpp"
#include "core/objects/world.hpp"
#include "hud/hud_buttons.hpp"
#include "hud/round_half_even.hpp"
#include "persistence/keys.hpp"
#include "run/camera_rig.hpp"
#include "run/game_controller.hpp"
#include "run/guns.hpp"
#include "run/pad_rumble.hpp"
#include "run/player_car_control.hpp"
#include "run/scene_refs.hpp"
#include "sound/sound_controller2.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>

DM_REGISTER_COMPONENT(Tovik_IngameUiControl);

namespace {

// Charges every run of vehicle 0, 1, 2 starts with, before the bought bonus.
constexpr std::array<int, 3> kBaseNitrousByVehicle{2, 3, 4};
// A multiplier, written to playerCarControl::isDoubleSpeed.
constexpr float kBoostSpeedFactor = 1.5f;
constexpr float kNormalSpeedFactor = 1;
// Counted from each press, not from the start of the boost.
constexpr float kBoostSeconds = 5;
constexpr float kBoostFieldOfView = 90;
// As a drain of one hit per 60 Hz frame this is 0.03 a second, so a health of 1 would last about
// 33 s.
constexpr float kHealthPerHit = 0.0005f;
constexpr float kEndPanelDelay = 0.5f;
constexpr int kScorePerKill = 5;
constexpr int kSceneAfterRun = 1;  // the splash, by build position
constexpr const char* kMenuScene = "MainMenu";

void setText(const core::Ref<core::Text>& text, std::string value) {
    if (core::Text* t = text.get()) t->text = std::move(value);
}

// False as well for an empty reference, and for an object whose parent is hidden.
bool isActive(const core::Ref<core::GameObject>& object) {
    const core::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

void click() {
    if (SoundController2* sound = SoundController2::Static.get()) sound->PlayClickSound();
}

void toggleMute() {
    if (SoundController2* sound = SoundController2::Static.get()) sound->ToggleMute();
}

// Switches the whole object, unlike GameEnd, which disables only the audio source.
void setEngineSoundObjectActive(bool active) {
    if (SoundController2* sound = SoundController2::Static.get())
        if (core::AudioSource* engine = sound->bgSound.get()) engine->gameObject().SetActive(active);
}

void setBoosterVolume(float volume) {
    if (SoundController2* sound = SoundController2::Static.get())
        if (core::AudioSource* booster = sound->Booster.get()) booster->volume = volume;
}

// Pairs a shot with its muzzle flash as member pointers, so the four corner buttons can share
// fireGun.
struct Gun {
    void (playerCarControl::*fire)();
    void (carMuzzleFlash::*flash)();
};

// The vehicle fires first, the muzzle flashes second.
void fireGun(const Gun& gun) {
    // The two are checked separately: a missing car does not suppress the flash, nor the reverse.
    if (playerCarControl* car = playerCarControl::Static.get()) (car->*gun.fire)();
    if (carMuzzleFlash* flash = carMuzzleFlash::Static.get()) (flash->*gun.flash)();
}

void switchNitrousEffect(bool on) {
    if (carParticleController* flames = carParticleController::Static.get()) flames->SwithchNitrousEffect(on);
}

}  // namespace

// Until the HUD panel is shown again, the desktop keys and the back key's pause do nothing.
void Tovik_IngameUiControl::OnEnable() { setActiveIfSet(HudMenu, false); }

void Tovik_IngameUiControl::Start() {
    Static = this;
    playerCarControl::died = [] {
        if (Tovik_IngameUiControl* hud = Static.get()) hud->GameEnd();
    };
    readNitrousCharges();
    showBestDistance();
}

// Sets the charges for the run from the selected vehicle. The store is only read, so charges spent
// in a run are not taken off the bought ones.
void Tovik_IngameUiControl::readNitrousCharges() {
    const core::SettingsStore& store = world().store();
    const int vehicle = keys::getInt(store, keys::VehicleIndex);
    // Any other index keeps the charges the run was created with.
    if (vehicle < 0 || vehicle >= static_cast<int>(keys::kNitrousByVehicle.size())) return;
    // The range check used the key table's size, so kBaseNitrousByVehicle needs at least as many
    // entries.
    const auto index = static_cast<size_t>(vehicle);
    // Vehicle 1 with 2 bought charges starts with 2 + 3 = 5.
    inGameNitrousCount = keys::getInt(store, keys::kNitrousByVehicle[index]) + kBaseNitrousByVehicle[index];
}

void Tovik_IngameUiControl::showBestDistance() {
    core::SettingsStore& store = world().store();
    // The store is written only when the distance is greater than the stored best.
    if (keys::getFloat(store, keys::BestDistance) < static_cast<float>(inGameDistance))
        keys::raiseFloat(store, keys::BestDistance, static_cast<float>(inGameDistance));
    // Shortest form: a whole number shows without a decimal point.
    setText(bestDistancecount, fmt::format("{}", keys::getFloat(store, keys::BestDistance)));
}

void Tovik_IngameUiControl::Update() {
    const GameController* run = GameController::Static.get();
    const bool runOver = run && run->isgameOver;
    if (!runOver) refreshCounters(run && run->isGameStarted);
    // Paused, the boost waits, and so does its hum.
    if (isN2o && !runOver && world().time.deltaTime > 0) world().input.rumble.play(kNitrousRumble);
    handleBackKey(runOver);
    handleDesktopControls();
}

void Tovik_IngameUiControl::refreshCounters(bool runStarted) {
    if (runStarted) {
        // The distance is the scaled time driven, one metre a second, so a pause with a time scale
        // of 0 adds nothing.
        distanceCount += world().time.deltaTime;
        // Rounded from the running total rather than added up, so no rounding error builds up.
        // Halves go to the even number: 12.5 shows 12, 13.5 shows 14.
        inGameDistance = roundHalfEven(distanceCount);
        setText(distanceCountText, std::to_string(inGameDistance) + " m");
    }
    setText(ZombiekillsText, std::to_string(inGameKillsCount));
    setText(ZombiekillsTextfinal, std::to_string(inGameKillsCount));
    // Widened before multiplying: 500,000,000 kills make 2,500,000,000, which is past a 32-bit
    // int.
    setText(ScoreText, std::to_string(static_cast<int64_t>(inGameKillsCount) * kScorePerKill));
    setText(cashCountText, std::to_string(inGameCashCount));
    setText(nitrousCount_ForButtonMode, std::to_string(inGameNitrousCount));
    setText(nitrousCount_ForAccelarationMode, std::to_string(inGameNitrousCount));
}

void Tovik_IngameUiControl::handleBackKey(bool runOver) {
    // The window went to the background or a gamepad was unplugged: the pause
    // panel waits for the player's return.
    if (!runOver && world().input.pauseWanted() && isActive(HudMenu)) {
        pause();
        return;
    }
    // A screen opened over the pause panel (the settings) takes the key first.
    if (world().input.backKeyHeld()) return;
    bool released = false;
    for (core::Key key : kHudBackKeys) released = released || world().input.getKeyUp(key);
    if (!released) return;
    if (runOver) world().loadSceneAsync(kSceneAfterRun);
    else if (isActive(ResumeMenuParent)) resume();
    else if (isActive(HudMenu)) pause();
}

void Tovik_IngameUiControl::handleDesktopControls() {
    // Runs after handleBackKey, so a pause in this frame already blocks the gun and nitrous keys.
    if (!isActive(HudMenu)) return;
    for (const HudKeyBinding& binding : kHudKeyBindings)
        if (world().input.getKeyDown(binding.key)) OnButtonClick(std::string(binding.button));
}

void Tovik_IngameUiControl::OnButtonClick(std::string ButtonName) {
    // A name that is not a HUD button is ignored.
    if (const std::optional<HudButton> button = findHudButton(ButtonName)) press(*button);
}

void Tovik_IngameUiControl::press(HudButton button) {
    switch (button) {
        case HudButton::Pause: pause(); break;
        case HudButton::Resume: resume(); break;
        case HudButton::N20: pressNitrous(); break;
        case HudButton::PlayAgain:
            click();
            // Loads the active scene again by its name, which starts the run afresh.
            world().loadScene(world().activeScene().name);
            break;
        case HudButton::Home:
            click();
            // A menu that cannot load leaves the pause panel up and the game paused, not stranded.
            if (world().loadSceneAsync(kMenuScene)->failed) break;
            setActiveIfSet(ResumeMenuParent, false);
            break;
        case HudButton::Topleft:
            // The numbered positions go 1 front left, 2 back left, 3 front right, 4 back right,
            // the same order as the digit keys.
            fireGun({&playerCarControl::Bulletegenerateinposition1, &carMuzzleFlash::flashPositionfrontLeft});
            break;
        case HudButton::TopRight:
            fireGun({&playerCarControl::Bulletegenerateinposition3, &carMuzzleFlash::flashPositionFrontRight});
            break;
        case HudButton::BottomLeft:
            fireGun({&playerCarControl::Bulletegenerateinposition2, &carMuzzleFlash::flashPositionbackLeft});
            break;
        case HudButton::BottomRight:
            fireGun({&playerCarControl::Bulletegenerateinposition4, &carMuzzleFlash::flashPositionbackRight});
            break;
        case HudButton::FbLike:
            openSocialPage();
            click();
            break;
        // Shows the end panel at once, without marking the run as over.
        case HudButton::TestEndScreen: lateActiveGameEndMenu(); break;
    }
}

void Tovik_IngameUiControl::openSocialPage() {
    auto& device = world().system<core::Device>();
    device.openUrl(device.settings().get("socialPageUrl"));
}

// Must alternate with resume: the mute is a toggle, so two pauses in a row would leave it the
// wrong way round.
void Tovik_IngameUiControl::pause() {
    world().log().info("Pressed");
    world().time.timeScale = 0;
    // handleBackKey reads these two panels to choose between pausing and resuming, so they have to
    // change together.
    setActiveIfSet(HudMenu, false);
    setActiveIfSet(ResumeMenuParent, true);
    setEngineSoundObjectActive(false);
    // The click comes before the mute toggle here and after it in resume, so with sound on both
    // clicks fall on the audible side.
    click();
    toggleMute();
    if (auto* kit = KestraSdk::Instance(world())) kit->ShowSequence(2);
}

void Tovik_IngameUiControl::resume() {
    // An ad over the pause panel goes first, so the run never drives under it.
    if (auto* kit = KestraSdk::Instance(world()); kit && kit->isShowingFullScreenAd()) kit->closeFullScreenAd();
    world().time.timeScale = 1;
    setActiveIfSet(ResumeMenuParent, false);
    setActiveIfSet(HudMenu, true);
    toggleMute();
    setEngineSoundObjectActive(true);
    click();
}

// A press during a boost spends nothing but still schedules an end; the
// pending ends are never cancelled, so an earlier press can cut a later boost short.
void Tovik_IngameUiControl::pressNitrous() {
    // Presses at 0 s and 4 s schedule ends at 5 s and 9 s. A boost begun at 6 s then stops at 9 s,
    // not at 11 s.
    if (!isN2o) bootupN2OSpeed();
    invoke("DisableN2oSpeed", kBoostSeconds);
}

void Tovik_IngameUiControl::bootupN2OSpeed() {
    // With no charge left isN2o stays false and nothing else changes.
    if (inGameNitrousCount <= 0) return;
    playerCarControl::isDoubleSpeed = kBoostSpeedFactor;
    // Keeps further presses from spending a charge until DisableN2oSpeed clears it.
    isN2o = true;
    inGameNitrousCount -= 1;
    setBoosterVolume(1);
    if (playerCarControl* car = playerCarControl::Static.get()) car->NitroAnimTrigger();
    switchNitrousEffect(true);
    // Only the target is set here; DisableN2oSpeed sets it back to the camera's currentFOV.
    if (CameraFieldOfViewChange* fov = CameraFieldOfViewChange::Static.get()) fov->targetFiledOfViewValue = kBoostFieldOfView;
}

// Puts back fixed normal values, so it can run with no boost active, as it does from GameEnd and
// from leftover timers.
void Tovik_IngameUiControl::DisableN2oSpeed() {
    playerCarControl::isDoubleSpeed = kNormalSpeedFactor;
    isN2o = false;
    setBoosterVolume(0);
    switchNitrousEffect(false);
    if (CameraFieldOfViewChange* fov = CameraFieldOfViewChange::Static.get()) fov->targetFiledOfViewValue = fov->currentFOV;
}

// Takes a fixed amount per call, whatever the frame time; DrainPlayerHealth is the one to call
// every frame.
void Tovik_IngameUiControl::DecreasePlayerHealth() { loseHealth(kHealthPerHit); }

// The drain was tuned as one hit per 60 Hz frame; scaled by the frame's time,
// a run is as hard on a 144 Hz screen as on a 30 Hz one.
void Tovik_IngameUiControl::DrainPlayerHealth(float deltaTime) { loseHealth(kHealthPerHit * core::tunedFrames(deltaTime)); }

// Both kinds of damage end here. A drain over a 1/30 s frame counts as two tuned frames and takes
// 0.001.
void Tovik_IngameUiControl::loseHealth(float amount) {
    playerCarControl* car = playerCarControl::Static.get();
    if (!car) return;
    car->health -= amount;
    // The bar's fill is the health itself, without scaling.
    if (core::Image* bar = playerhealthimage.get()) bar->fillAmount = car->health;
}

void Tovik_IngameUiControl::GameEnd() {
    // Later calls change nothing, so the end panel is scheduled once.
    if (doOnce) return;
    doOnce = true;
    // Ends a running boost first, so its sound, flames and wide view do not carry over into the
    // end panel.
    DisableN2oSpeed();
    // From the next Update the counters stop and the back key leaves the run, even before the end
    // panel appears.
    if (GameController* run = GameController::Static.get()) run->isgameOver = true;
    setActiveIfSet(HudMenu, false);
    // The engine stops; its object stays active.
    if (SoundController2* sound = SoundController2::Static.get())
        if (core::AudioSource* engine = sound->bgSound.get()) engine->setEnabled(false);
    invoke("lateActiveGameEndMenu", kEndPanelDelay);
}

// Reached through the timer in GameEnd, or directly from the TestEndScreen button.
void Tovik_IngameUiControl::lateActiveGameEndMenu() { setActiveIfSet(GameEndMenuParent, true); }

void Tovik_IngameUiControl::describe(core::Describe<Tovik_IngameUiControl>& d) {
    using T = Tovik_IngameUiControl;
    d.field("ResumeMenuParent", &T::ResumeMenuParent)
        .field("GameEndMenuParent", &T::GameEndMenuParent)
        .field("HudMenu", &T::HudMenu)
        .field("inGameKillsCount", &T::inGameKillsCount)
        .field("inGameCashCount", &T::inGameCashCount)
        .field("inGameNitrousCount", &T::inGameNitrousCount)
        .field("inGameDistance", &T::inGameDistance)
        .field("cashCountText", &T::cashCountText)
        .field("ZombiekillsText", &T::ZombiekillsText)
        .field("ZombiekillsTextfinal", &T::ZombiekillsTextfinal)
        .field("ScoreText", &T::ScoreText)
        .field("distanceCountText", &T::distanceCountText)
        .field("bestDistancecount", &T::bestDistancecount)
        .field("isN2o", &T::isN2o)
        .field("nitrousCount_ForButtonMode", &T::nitrousCount_ForButtonMode)
        .field("nitrousCount_ForAccelarationMode", &T::nitrousCount_ForAccelarationMode)
        .field("playerhealthimage", &T::playerhealthimage)
        .field("doOnce", &T::doOnce)
        .field("distanceCount", &T::distanceCount)
        .method("OnButtonClick", &T::OnButtonClick)
        .method("DecreasePlayerHealth", &T::DecreasePlayerHealth)
        .method("bootupN2OSpeed", &T::bootupN2OSpeed)
        .method("DisableN2oSpeed", &T::DisableN2oSpeed)
        .method("GameEnd", &T::GameEnd)
        .method("lateActiveGameEndMenu", &T::lateActiveGameEndMenu);

}
