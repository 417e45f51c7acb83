#pragma once
// A gameplay scene built in code around the HUD: run controller, vehicle,
// muzzle flashes, nitrous flames, the field-of-view easer, the sound
// controller with its listener, and the three panels with their texts.
#include "core/audio/audio.hpp"
#include "core/objects/assets.hpp"
#include "core/input/input.hpp"
#include "core/objects/load_context.hpp"
#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_image.hpp"
#include "hud/game_end.hpp"
#include "hud/ingame_ui_control.hpp"
#include "run/camera_rig.hpp"
#include "run/game_controller.hpp"
#include "run/guns.hpp"
#include "run/player_car_control.hpp"
#include "sound/sound_controller2.hpp"
#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include <array>
#include <string>

namespace hud_test {

// The scenes the HUD leaves for, by build position, and the bullet template;
// the menu may be left out of the build list.
struct HudAssets : testing_support::AssetFolder {
    // Without the menu the list is one shorter and "Run" moves from position 3 to 2, so code that
    // goes by position can be tested against a list that lacks it.
    explicit HudAssets(bool menuInBuild = true)
        : AssetFolder(menuInBuild ? R"({"scenes": ["Gate", "Splash", "MainMenu", "Run"]})"
                                  : R"({"scenes": ["Gate", "Splash", "Run"]})") {
        // All four scene files are written in both cases. Only the build list differs.
        for (const char* scene : {"Gate", "Splash", "MainMenu", "Run"})
            write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
        // The name "Crate" inside the template is what spawned bullets carry, and `bulletsByGun`
        // looks for it.
        write("prefabs/hud/bullet.json", R"({"name": "Crate"})");
        write("settings.json", std::string(R"({"socialPageUrl": ")") + kSocialPage + R"("})");
    }
    // The address is kept as a constant so that a test can compare what was opened with what the
    // settings file says.
    static constexpr const char* kSocialPage = "https://social.example.com/deadmile-test";
};

struct HudScene {
    // `prepare` runs before any component exists, e.g. to fill the store.
    template <class Prepare>
    explicit HudScene(Prepare prepare, std::string storePath = ":memory:") : storePath(std::move(storePath)) {
        prepare(*tw.store);
        build();
    }
    HudScene() { build(); }
    // An empty type whose only use is to choose the constructor below.
    struct WithoutMenu {};
    // Replaces the default folder, which lists the menu, with the shorter one. The world, created
    // later, then sees that list.
    explicit HudScene(WithoutMenu) : folder(false) { build(); }

    void build() {
        tw->loadSceneNow("Run");
        tw->input.setSource(&script);

        auto* runObject = tw->createObject("Run");
        run = runObject->AddComponent<GameController>();

        vehicle = tw->createObject("Vehicle");
        vehicle->setTag("Player");
        vehicle->AddComponent<core::Rigidbody>();
        car = vehicle->AddComponent<playerCarControl>();
        core::LoadContext ctx(&tw->assets(), "hud test");
        car->Bullet1.asset = car->Bullet2.asset = tw->assets().prefab("hud/bullet", ctx);
        for (size_t i = 0; i < gunMuzzles.size(); ++i) {
            gunMuzzles[i] = tw->createObject("Gun" + std::to_string(i + 1));
            gunMuzzles[i]->transform.setPosition({10.0f * static_cast<float>(i + 1), 0, 0});
        }
        car->BulletPosition1 = gunMuzzles[0];
        car->BulletPosition2 = gunMuzzles[1];
        car->BulletPosition3 = gunMuzzles[2];
        car->BulletPosition4 = gunMuzzles[3];

        auto* flashes = tw->createObject("Flashes");
        for (size_t i = 0; i < muzzles.size(); ++i) {
            auto* muzzle = tw->createObject("Muzzle" + std::to_string(i), &flashes->transform);
            muzzles[i] = muzzle->AddComponent<core::ParticleSystem>();
            muzzles[i]->enableEmission(false);
        }
        flash = flashes->AddComponent<carMuzzleFlash>();
        flash->frontLeft = muzzles[kFrontLeft];
        flash->FrontRight = muzzles[kFrontRight];
        flash->backLeft = muzzles[kBackLeft];
        flash->backRight = muzzles[kBackRight];
        flash->timeToWait = 10;

        flame = tw->createObject("Flame");
        auto* flames = tw->createObject("Flames")->AddComponent<carParticleController>();
        flames->ObjectsToEnable.push_back(flame);

        auto* cameraObject = tw->createObject("Camera");
        cameraObject->AddComponent<core::Camera>()->fieldOfView = 60;
        fov = cameraObject->AddComponent<CameraFieldOfViewChange>();
        listener = cameraObject->AddComponent<core::AudioListener>();

        auto* soundObject = tw->createObject("Sound");
        sound = soundObject->AddComponent<SoundController2>();
        engine = tw->createObject("Engine", &soundObject->transform)->AddComponent<core::AudioSource>();
        booster = tw->createObject("Booster", &soundObject->transform)->AddComponent<core::AudioSource>();
        booster->volume = 0;
        sound->bgSound = engine;
        sound->Booster = booster;
        sound->thisListner = listener;

        // Fields first, as the scene loader sets them before the HUD is enabled.
        auto* canvas = tw->createObject("Canvas");
        canvas->SetActive(false);
        hudPanel = tw->createObject("Hud", &canvas->transform);
        pausePanel = tw->createObject("Pause", &canvas->transform);
        pausePanel->SetActive(false);
        endPanel = tw->createObject("End", &canvas->transform);
        endPanel->SetActive(false);
        buttons = tw->createObject("Buttons", &endPanel->transform);
        sticker = tw->createObject("Sticker", &endPanel->transform);
        card = endPanel->AddComponent<GameEnd>();
        card->finalCoins = endText("Kills");
        card->finalScore = endText("Cash");
        card->finalDistance = endText("Distance");
        card->bestDistance = endText("Best");
        card->standing = endText("Standing");
        card->buttonGroup = buttons;
        card->newSticker = sticker;

        healthBar = hudPanel->AddComponent<core::Image>();
        hud = canvas->AddComponent<Tovik_IngameUiControl>();
        hud->HudMenu = hudPanel;
        hud->ResumeMenuParent = pausePanel;
        hud->GameEndMenuParent = endPanel;
        hud->cashCountText = hudText("Cash");
        hud->ZombiekillsText = hudText("Kills");
        hud->ZombiekillsTextfinal = hudText("Kills2");
        hud->ScoreText = hudText("Score");
        hud->distanceCountText = hudText("Distance");
        hud->bestDistancecount = hudText("Best");
        hud->nitrousCount_ForButtonMode = hudText("NitroButtons");
        hud->nitrousCount_ForAccelarationMode = hudText("NitroTilt");
        hud->playerhealthimage = healthBar;
        canvas->SetActive(true);

        tw->step();
    }

    // What the intro's starter does 2.5 s into the run.
    void startRun() {
        hudPanel->SetActive(true);
        run->isGameStarted = true;
    }

    // Hands the button's name straight to the HUD, without a pointer or a real button.
    void click(const std::string& name) { hud->OnButtonClick(name); }

    // Pressed in the next frame and released in the one after; steps both.
    void pressKey(core::Key key) {
        // At frame 7 the key goes down in 8 and up in 9, and the two steps end at 9, so calls can
        // follow one another without overlapping.
        const int64_t next = tw->time.frameCount + 1;
        script.keyPress(next, key, next + 1);
        tw->stepFrames(2);
    }

    // Bullets spawned at each gun position 1 to 4.
    std::array<int, 4> bulletsByGun() const {
        // Entry 0 is gun 1. A bullet counts only while it is exactly where its gun stands, so call
        // this before anything moves the bullets or the guns.
        std::array<int, 4> count{};
        for (const auto& object : tw.world->objects())
            for (size_t i = 0; i < gunMuzzles.size(); ++i)
                if (object.get() != gunMuzzles[i] && object->name == "Crate" &&
                    object->transform.position() == gunMuzzles[i]->transform.position())
                    ++count[i];
        return count;
    }

    // Places in `muzzles`, in the order in which `build()` hands them to the flash component.
    static constexpr size_t kFrontLeft = 0, kFrontRight = 1, kBackLeft = 2, kBackRight = 3;

    // Must stay the first member: the world takes its options from the folder, and as members are
    // destroyed in reverse order the folder outlasts the world that uses it.
    HudAssets folder;
    std::string storePath = ":memory:";  // before tw, which opens it
    testing_support::TestWorld tw{folder.options(), storePath};
    core::ScriptedInput script;
    // These pointers are filled in by `build()`. Once a test destroys an object, the pointers to
    // it and to what hung below it must not be used.
    GameController* run = nullptr;
    core::GameObject* vehicle = nullptr;
    playerCarControl* car = nullptr;
    std::array<core::GameObject*, 4> gunMuzzles{};
    std::array<core::ParticleSystem*, 4> muzzles{};
    carMuzzleFlash* flash = nullptr;
    core::GameObject* flame = nullptr;
    CameraFieldOfViewChange* fov = nullptr;
    core::AudioListener* listener = nullptr;
    SoundController2* sound = nullptr;
    core::AudioSource* engine = nullptr;
    core::AudioSource* booster = nullptr;
    core::GameObject* hudPanel = nullptr;
    core::GameObject* pausePanel = nullptr;
    core::GameObject* endPanel = nullptr;
    core::GameObject* buttons = nullptr;
    core::GameObject* sticker = nullptr;
    GameEnd* card = nullptr;
    core::Image* healthBar = nullptr;
    Tovik_IngameUiControl* hud = nullptr;

private:
    // Needs `hudPanel` to exist already, because the text is created as its child.
    core::Text* hudText(const std::string& name) {
        return tw->createObject(name, &hudPanel->transform)->AddComponent<core::Text>();
    }
    // The same for the end panel, whose texts stay hidden along with it.
    core::Text* endText(const std::string& name) {
        return tw->createObject(name, &endPanel->transform)->AddComponent<core::Text>();
    }
};

}  // namespace hud_test
