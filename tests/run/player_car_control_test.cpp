/*
 * Checks the player's vehicle: driving, engine pitch, animator flags, skid marks, death,
 * collisions and guns. The fixture wires a full vehicle to the sound, game controller, camera
 * shake, HUD and muzzle flash objects it talks to. Many tests then set fields and call FixedUpdate
 * or a collision handler directly, so that one call can be checked, while others let the world's
 * frame loop drive. Death takes two physics steps: one marks the vehicle dead, and the next runs
 * the sequence and moves on to a final state. Speed carries over from step to step, and the boost
 * factor is static.
 */
#include "run_fixture.hpp"

#include "core/animation/animator.hpp"
#include "core/audio/audio.hpp"
#include "core/input/input.hpp"
#include "core/physics/physics.hpp"
#include "core/render/render_components.hpp"
#include "core/store/settings_store.hpp"
#include "core/ui/ui_image.hpp"  // the HUD header leaves it incomplete
#include "hud/ingame_ui_control.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"
#include "run/guns.hpp"
#include "run/input_controller.hpp"
#include "sound/sound_controller2.hpp"

#include <functional>

namespace {

using run_test::RunFixture;

const core::AnimatorParam kIdle{"Idle"}, kLeft{"Left"}, kRight{"Right"}, kDead{"Dead"}, kNitro{"Nitro"};

struct Vehicle : RunFixture {
    Vehicle() {
        w().input.setSource(&script);
        makeSound();
        controller = w().createObject("GameController")->AddComponent<GameController>();
        controller->hitParticles = prefab("Sparks");
        controller->explosionPrefab = prefab("Explosion");
        shaker = w().createObject("Camera")->AddComponent<CameraShake>();
        hud = w().createObject("Hud")->AddComponent<Tovik_IngameUiControl>();
        muzzleFlash = w().createObject("Flashes")->AddComponent<carMuzzleFlash>();

        auto* go = w().createObject("Vehicle");
        go->setTag("Player");
        // The vehicle is inactive while its fields are filled, because enabling already works on
        // them: it doubles the tilt and takes the camera target. The tests therefore see a tilt of
        // 4, not the 2 set below.
        go->SetActive(false);
        body = go->AddComponent<core::Rigidbody>();
        body->useGravity = false;
        collider = go->AddComponent<core::BoxCollider>();
        animator = go->AddComponent<core::Animator>();
        car = go->AddComponent<playerCarControl>();
        car->turnSpeed = 2;
        car->carSpeed = 10;
        car->tilt = 2;
        car->limits = {-1, 2};
        car->wheelSpeed = 90;
        car->steerAngle = 3;
        car->PlayerAnim = animator;
        car->camTarget = child(*go, "CamTarget", {0, 1, 2});
        for (int i = 0; i < 2; ++i) car->wheelObjs.push_back(child(*go, "Wheel", {0, 0, 0}));
        for (int i = 0; i < 2; ++i) {
            auto* mark = child(*go, "Skid", {0, 0, 0})->AddComponent<core::MeshRenderer>();
            mark->setEnabled(false);
            car->skid_marks.push_back(mark);
        }
        car->Bullet1 = prefab("BulletLeft");
        car->Bullet2 = prefab("BulletRight");
        car->BulletPosition1 = child(*go, "Muzzle1", {-1, 0, 1});
        car->BulletPosition2 = child(*go, "Muzzle2", {-1, 0, -1});
        car->BulletPosition3 = child(*go, "Muzzle3", {1, 0, 1});
        car->BulletPosition4 = child(*go, "Muzzle4", {1, 0, -1});
        // A turned muzzle makes the rotation check in the gun test meaningful; with the other
        // muzzles alone, a bullet that ignored its muzzle's rotation could pass.
        car->BulletPosition3->transform.setRotation(core::euler(0, 30, 0));
        go->SetActive(true);
        vehicle = go;
        w().step();  // every Start has run; the Static references are set
    }

    core::GameObject* child(core::GameObject& parent, const char* name, core::Vec3 local) {
        auto* c = w().createObject(name, &parent.transform);
        c->transform.setLocalPosition(local);
        return c;
    }

    // Three one-shot sources; each named sound is a long clip, so plays can be counted.
    void makeSound() {
        auto* go = w().createObject("Sound");
        sound = go->AddComponent<SoundController2>();
        // The number of sources caps plays() at 3, so exact counts work only for tests that expect
        // fewer sounds than that.
        for (int i = 0; i < 3; ++i) sound->audioSources.push_back(go->AddComponent<core::AudioSource>());
        sound->bgSound = w().createObject("Engine", &go->transform)->AddComponent<core::AudioSource>();
        sound->Booster = w().createObject("Booster", &go->transform)->AddComponent<core::AudioSource>();
        sound->Booster->volume = 1;
    }
    // The only sound that plays is `name`; the number of its plays still sounding is then plays().
    void listenFor(const std::string& name) {
        // The sound controller is given the address of this member, so a later call replaces the
        // clip for sources already using it; the tests call this once, before the sounds they
        // count.
        clip = {name, {}, 22050, 100};
        sound->ClipsName = {name};
        sound->Clips = {&clip};
    }
    int plays() const {
        int n = 0;
        for (const auto& s : sound->audioSources) n += s->isPlaying();
        return n;
    }

    core::Collider* makeObstacle(const char* tag) {
        auto* go = w().createObject("Obstacle");
        go->setTag(tag);
        go->transform.setPosition({0, 0, 30});
        return go->AddComponent<core::BoxCollider>();
    }
    core::Collision contactWith(core::Collider* other, std::vector<core::ContactPoint> contacts = {}) {
        core::Collision c;
        c.collider = other;
        // Both the collider and its object are filled in, so a handler can read the tag or add a
        // body through either one.
        c.gameObject = &other->gameObject();
        c.contacts = std::move(contacts);
        return c;
    }

    core::ScriptedInput script;
    core::AudioClip clip;
    SoundController2* sound = nullptr;
    GameController* controller = nullptr;
    CameraShake* shaker = nullptr;
    Tovik_IngameUiControl* hud = nullptr;
    carMuzzleFlash* muzzleFlash = nullptr;
    core::GameObject* vehicle = nullptr;
    core::Rigidbody* body = nullptr;
    core::BoxCollider* collider = nullptr;
    core::Animator* animator = nullptr;
    playerCarControl* car = nullptr;
};

// The tilt is multiplied in place, so it grows with each enabling: 2 becomes 4 in the fixture and
// 8 after the toggle here. The boost factor is static and would otherwise survive from one run
// into the next.
TEST_F(Vehicle, EnablingSetsUpTheRunAndDoublesTheTiltEachTime) {
    EXPECT_EQ(playerCarControl::Static.get(), car);
    EXPECT_EQ(car->rigidbody.get(), body);
    EXPECT_EQ(PlayerCamera::targetTrans.get(), car->camTarget.get());
    EXPECT_FLOAT_EQ(car->topSpeedToReach, 12.5f);
    EXPECT_FLOAT_EQ(car->tilt, 4);
    playerCarControl::isDoubleSpeed = 1.5f;
    car->setEnabled(false);
    car->setEnabled(true);
    EXPECT_FLOAT_EQ(car->tilt, 8);
    EXPECT_FLOAT_EQ(playerCarControl::isDoubleSpeed, 1) << "every enabling ends a boost left over";
    car->NitroAnimTrigger();
    EXPECT_TRUE(animator->consumeTrigger(kNitro));
}

TEST_F(Vehicle, APhysicsStepDrivesClampsTheLaneAndYawsWithTheSidewaysSpeed) {
    auto* input = w().createObject("Input")->AddComponent<InputController>();
    input->isButtonMode = true;  // the axis stays where the test puts it
    w().step();
    struct Case {
        float x, axis, speedFactor;
        float sideways, clampedX;
    };
    // turnSpeed 2 scales the whole velocity; steerAngle 3 the steering.
    const Case cases[] = {{5, 0.5f, 1, 3, 2}, {-4, -1, 1, -6, -1}, {0.5f, 0, 1.5f, 0, 0.5f}};
    // Sideways speed is axis * steerAngle * turnSpeed, so 0.5 * 3 * 2 = 3 and -1 * 3 * 2 = -6. The
    // boost multiplies only the forward part and the wheel spin.
    for (const Case& c : cases) {
        input->HorizontalAxis = c.axis;
        playerCarControl::isDoubleSpeed = c.speedFactor;
        // The height of 3 is deliberately wrong, to show that the step puts the body back at
        // -0.443. The x values 5 and -4 lie outside the limits -1 to 2 and are clamped to the
        // nearer one, while z is left alone.
        body->setPosition({c.x, 3, 7});
        // Captured for each case because every FixedUpdate raises carSpeed; the velocity uses the
        // value from before that raise.
        const float speedBefore = car->carSpeed;
        const core::Quat wheelBefore = car->wheelObjs[0]->transform.localRotation();
        car->FixedUpdate();
        // No frame runs between setting the axis and this check, so FixedUpdate itself must have
        // fetched it from the input controller.
        EXPECT_FLOAT_EQ(car->moveHorizontal, c.axis);
        EXPECT_EQ(body->velocity(), core::Vec3(c.sideways, 0, speedBefore * c.speedFactor * 2)) << "x " << c.x;
        EXPECT_EQ(body->position(), core::Vec3(c.clampedX, -0.443f, 7)) << "x " << c.x;
        // The yaw in degrees is sideways speed times the doubled tilt of 4: 3 gives 12, and -6
        // gives -24, which is compared as 336 because fmod brings it into the 0 to 360 range.
        EXPECT_NEAR(core::eulerAngles(body->rotation()).y, std::fmod(c.sideways * car->tilt + 360, 360), 1e-3f);
        // Each step closes 0.003 of the gap to the top speed: from 10 towards 12.5 the first gain
        // is 2.5 * 0.003 = 0.0075.
        EXPECT_FLOAT_EQ(car->carSpeed, speedBefore + (12.5f - speedBefore) * 0.003f);
        const core::Quat spun = wheelBefore * core::angleAxis(90 * w().time.deltaTime * c.speedFactor, core::kRight);
        EXPECT_NEAR(glm::dot(car->wheelObjs[0]->transform.localRotation(), spun), 1, 1e-5f);
    }
}

// Forward speed is carSpeed * turnSpeed, or 10 * 2 = 20 units per second. The ramp adds slightly
// to the distance covered in one second, hence the tolerance of 0.5.
TEST_F(Vehicle, DrivesItselfInTheFrameLoopAndRampsTowardsTopSpeed) {
    body->setPosition({0, 0, 0});
    w().stepSeconds(1);
    EXPECT_NEAR(body->position().z, 20, 0.5f);
    EXPECT_FLOAT_EQ(body->position().y, -0.443f);
    EXPECT_GT(car->carSpeed, 10);
    EXPECT_LT(car->carSpeed, 12.5f);
}

TEST_F(Vehicle, TheEnginePitchFollowsTheSidewaysSpeedWithinLimits) {
    auto* input = w().createObject("Input")->AddComponent<InputController>();
    input->isButtonMode = true;
    w().step();
    for (auto [axis, pitch] : {std::pair{0.5f, 1.28f + 0.09f}, std::pair{-1.0f, 1.28f - 0.18f}}) {
        input->HorizontalAxis = axis;
        car->FixedUpdate();
        EXPECT_NEAR(sound->bgSound->pitch, pitch, 1e-5f);
    }
    // A steer angle of 100 gives a sideways speed of 200, whose offset of 6 is cut to the upper
    // limit of 1.1.
    car->steerAngle = 100;
    input->HorizontalAxis = 1;
    car->FixedUpdate();
    EXPECT_NEAR(sound->bgSound->pitch, 1.28f + 1.1f, 1e-5f);
}

TEST_F(Vehicle, AnimatorFlagsTellWhichSidesHoldAZombie) {
    struct Case {
        int left, right;
        bool idle, leftFlag, rightFlag;
    };
    // The order of the cases matters, since flags persist between steps: the last row expects
    // exactly what the {1, 1} row left behind. Idle follows the right slot alone, which is why {1,
    // 0} reports Idle and Left together.
    const Case cases[] = {{0, 0, true, false, false},
                          {1, 0, true, true, false},  // the right side is written last
                          {0, 1, false, false, true},
                          {1, 1, false, true, true},
                          {2, 7, false, true, true}};  // other values leave the flags alone
    for (const Case& c : cases) {
        car->leftslots = c.left;
        car->rightslots = c.right;
        car->FixedUpdate();
        EXPECT_EQ(animator->GetBool(kIdle), c.idle) << c.left << c.right;
        EXPECT_EQ(animator->GetBool(kLeft), c.leftFlag) << c.left << c.right;
        EXPECT_EQ(animator->GetBool(kRight), c.rightFlag) << c.left << c.right;
    }
}

// The tilt test is one-sided: 0.25 shows the marks while -0.5 does not, and the threshold lies
// between 0.2 and 0.25. Keys count in both directions.
TEST_F(Vehicle, SkidMarksShowForTheKeyboardAxisOrATiltToTheRight) {
    struct Case {
        core::Key key;
        float tiltX;
        bool shown;
    };
    const Case cases[] = {{core::Key::None, 0, false},       {core::Key::None, -0.5f, false},
                          {core::Key::None, 0.2f, false},    {core::Key::None, 0.25f, true},
                          {core::Key::LeftArrow, 0, true},   {core::Key::D, 0, true}};
    for (const Case& c : cases) {
        const int64_t f = w().time.frameCount + 1;
        script.tilt(f, {c.tiltX, 0, -1});
        if (c.key != core::Key::None) script.keyPress(f, c.key, f + 1);
        w().step();
        // Called after the step so that the marks reflect the input of the frame just played.
        car->FixedUpdate();
        EXPECT_EQ(car->skid_marks[0]->enabled(), c.shown) << "tilt " << c.tiltX;
        EXPECT_EQ(car->skid_marks[1]->enabled(), c.shown) << "tilt " << c.tiltX;
        // The key was scheduled to go up in this frame, so the next case starts with no key held.
        w().step();  // the key is released
    }
}

// The first FixedUpdate with no health left sets the dead state and plays the crash. The second
// one runs the sequence and ends in none, from which later steps do nothing more.
TEST_F(Vehicle, HealthAtZeroRunsTheDeathSequenceOnce) {
    car->health = 0.0001f;
    car->FixedUpdate();
    EXPECT_EQ(car->presentstate, PlayercarStates::move) << "a positive health below one hit survives";

    listenFor("crash");
    car->health = 0;
    car->FixedUpdate();
    EXPECT_EQ(car->presentstate, PlayercarStates::dead);
    EXPECT_EQ(plays(), 1);

    // Moving the body between the two calls shows that the explosion appears where the vehicle is
    // when the sequence runs, not where it was when health ran out.
    body->setPosition({1, -0.443f, 40});
    car->FixedUpdate();
    EXPECT_FLOAT_EQ(shaker->shake, 1);
    EXPECT_TRUE(animator->consumeTrigger(kDead));
    EXPECT_FALSE(collider->enabled());
    ASSERT_EQ(count("Explosion"), 1u);
    EXPECT_EQ(live("Explosion")[0]->transform.position(), core::Vec3(1, -0.443f, 40));
    EXPECT_EQ(PlayerCamera::currentCamState, CameraStates::gameEnd);
    EXPECT_TRUE(hud->doOnce);
    EXPECT_TRUE(controller->isgameOver) << "the HUD ends the run";
    EXPECT_FLOAT_EQ(sound->Booster->volume, 0);
    EXPECT_EQ(car->turnSpeed + car->carSpeed + car->wheelSpeed + car->steerAngle, 0);
    EXPECT_EQ(car->presentstate, PlayercarStates::none);

    // The body is still attached when the sequence returns and is gone after this step. The car's
    // reference then reads as empty, so the following FixedUpdate must work without a body.
    w().step();
    EXPECT_EQ(vehicle->GetComponent<core::Rigidbody>(), nullptr) << "the rigid body is removed";
    EXPECT_FALSE(car->rigidbody);
    car->FixedUpdate();
    w().stepFrames(5);
    EXPECT_EQ(count("Explosion"), 1u) << "none is final";
    EXPECT_EQ(plays(), 1);
}

TEST_F(Vehicle, AnEnemyCarKillsWhateverTheHealthAndMakesNoSparks) {
    // With the cooldown over and a contact point supplied, the missing sparks can only be due to
    // the enemy tag.
    w().stepSeconds(2.1);  // past the spark cooldown
    listenFor("crash");
    core::Collider* enemy = makeObstacle("EnemyCars_Sedan");
    car->OnCollisionEnter(contactWith(enemy, {{{0, 0, 29}, {0, 0, -1}}}));
    EXPECT_EQ(car->presentstate, PlayercarStates::dead);
    // Death comes from the state set by the collision; health is not touched, so code that looks
    // at health alone would miss it.
    EXPECT_FLOAT_EQ(car->health, 1);
    EXPECT_FLOAT_EQ(shaker->shake, 0.01f);
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(count("Sparks"), 0u);
    ASSERT_NE(enemy->gameObject().GetComponent<core::Rigidbody>(), nullptr) << "the car is given a body to be pushed";

    // The state is already dead here but the sequence has not run yet, so this contact still plays
    // a sound and gives the second car a body.
    core::Collider* second = makeObstacle("EnemyCars");
    car->OnCollisionEnter(contactWith(second));
    EXPECT_EQ(plays(), 2) << "a second car before the sequence sounds again";
    EXPECT_NE(second->gameObject().GetComponent<core::Rigidbody>(), nullptr);

    // The frame loop now supplies the physics steps that run the sequence. Two collisions must
    // still leave just one explosion.
    w().stepFrames(3);
    EXPECT_EQ(car->presentstate, PlayercarStates::none);
    EXPECT_EQ(count("Explosion"), 1u);
    EXPECT_GT(enemy->gameObject().transform.position().z, 30) << "pushed along world forward";
}

// Covers the path through the real physics contact, where the other tests call the handler
// themselves.
TEST_F(Vehicle, DrivingIntoAnEnemyCarEndsTheRun) {
    auto* enemy = w().createObject("EnemyCar");
    enemy->setTag("EnemyCars");
    // Placed in the vehicle's lane and at its fixed height of -0.443, so the boxes must meet; at
    // about 20 units per second the 6 units are covered well within the second.
    enemy->transform.setPosition({vehicle->transform.position().x, -0.443f, 6});
    enemy->AddComponent<core::BoxCollider>();
    w().stepSeconds(1);
    EXPECT_EQ(car->presentstate, PlayercarStates::none);
    EXPECT_TRUE(controller->isgameOver);
    EXPECT_NE(enemy->GetComponent<core::Rigidbody>(), nullptr);
}

// Sparks are limited by the time since the last burst, with load time counting as the first one.
TEST_F(Vehicle, OtherContactsMakeSparksAtMostEveryTwoSeconds) {
    core::Collider* wall = makeObstacle("Untagged");
    const std::vector<core::ContactPoint> contacts = {{{1, 0, 5}, {0, 90, 0}}, {{2, 0, 5}, {0, 0, 1}}};
    car->OnCollisionEnter(contactWith(wall, contacts));
    EXPECT_EQ(count("Sparks"), 0u) << "the first two seconds after load count as a burst";

    w().stepSeconds(2.1);
    car->OnCollisionEnter(contactWith(wall, contacts));
    ASSERT_EQ(count("Sparks"), 2u) << "one per contact point";
    const auto sparks = live("Sparks");
    EXPECT_EQ(sparks[0]->transform.position(), core::Vec3(1, 0, 5));
    EXPECT_NEAR(glm::dot(sparks[0]->transform.rotation(), core::euler(0, 90, 0)), 1, 1e-5f)
        << "the normal's components are the Euler angles";
    EXPECT_FLOAT_EQ(car->lastSparksTime, static_cast<float>(w().time.timeSinceLevelLoad));

    // A touch inside the cooldown must not restart it: the blocked one at 1.5 s is followed by
    // another 0.6 s later, 2.1 s after the last burst, and that one makes sparks again.
    w().stepSeconds(1.5);
    car->OnCollisionEnter(contactWith(wall, contacts));
    EXPECT_EQ(count("Sparks"), 2u);
    w().stepSeconds(0.6);
    car->OnCollisionEnter(contactWith(wall, contacts));
    EXPECT_EQ(count("Sparks"), 4u);
    EXPECT_EQ(car->presentstate, PlayercarStates::move);
}

// The shake and the sound are separate: the shake answers each touch, while the sound has a
// cooldown of its own.
TEST_F(Vehicle, DamagecarsShakeEveryTouchButSoundAtMostEveryHalfSecond) {
    listenFor("CarHit");
    // Gets past the half second after load, so the first touch is allowed to sound.
    w().stepSeconds(0.6);
    core::Collider* scraper = makeObstacle("Damagecars");
    for (int touch = 0; touch < 3; ++touch) {
        // Reset before each touch, so that the value of 0.03 must come from this touch and not the
        // previous one.
        shaker->shake = 0;
        car->OnTriggerEnter(*scraper);
        EXPECT_FLOAT_EQ(shaker->shake, 0.03f);
        w().stepSeconds(0.1);
    }
    EXPECT_EQ(plays(), 1);
    // Three touches 0.1 s apart and this wait put the next touch about 0.6 s after the only sound
    // so far, just over the limit.
    w().stepSeconds(0.3);
    car->OnTriggerEnter(*makeObstacle("BigDamagecarsTruck"));
    EXPECT_EQ(plays(), 2) << "more than 0.5 s later; the tag only has to contain the word";

    shaker->shake = 0;
    // The tag lacks the final s and so does not contain the word; it causes no shake.
    car->OnTriggerEnter(*makeObstacle("Damagecar"));
    EXPECT_EQ(shaker->shake, 0);
    EXPECT_FLOAT_EQ(car->health, 1) << "no damage";
}

// Muzzles 1 and 2 share the left bullet template, and 3 and 4 the right one. The bullets of one
// gun must therefore be gone before the next gun fires, or the count of 2 would include them.
TEST_F(Vehicle, EachGunFiresItsTemplateFromItsMuzzle) {
    struct Gun {
        void (playerCarControl::*fire)();
        core::Ref<core::GameObject> playerCarControl::*muzzle;
        const char* bullet;
    };
    const Gun guns[] = {{&playerCarControl::Bulletegenerateinposition1, &playerCarControl::BulletPosition1, "BulletLeft"},
                        {&playerCarControl::Bulletegenerateinposition2, &playerCarControl::BulletPosition2, "BulletLeft"},
                        {&playerCarControl::Bulletegenerateinposition3, &playerCarControl::BulletPosition3, "BulletRight"},
                        {&playerCarControl::Bulletegenerateinposition4, &playerCarControl::BulletPosition4, "BulletRight"}};
    listenFor("Bullet1");
    for (const Gun& gun : guns) {
        std::invoke(gun.fire, *car);
        std::invoke(gun.fire, *car);  // no rate limit
        const auto bullets = live(gun.bullet);
        ASSERT_EQ(bullets.size(), 2u) << gun.bullet;
        const core::GameObject& muzzle = *std::invoke(gun.muzzle, *car);
        // Compared before time is stepped, because the vehicle carries its muzzles along and the
        // bullets then part from them.
        EXPECT_EQ(bullets[0]->transform.position(), muzzle.transform.position());
        EXPECT_NEAR(glm::dot(bullets[0]->transform.rotation(), muzzle.transform.rotation()), 1, 1e-5f);
        // The checks at 1.4 s and 1.6 s bracket the 1.5 s lifetime from both sides.
        w().stepSeconds(1.4);
        EXPECT_EQ(count(gun.bullet), 2u);
        w().stepSeconds(0.2);
        EXPECT_EQ(count(gun.bullet), 0u) << "bullets live 1.5 s";
    }
    // Eight shots share three sources, so the test asks only that the shot sound was played, not
    // how often.
    EXPECT_GE(plays(), 1);
}

// One click has to do two things at once, firing the gun and lighting the matching flash, both
// before a frame is stepped.
TEST_F(Vehicle, TheTopRightButtonFiresFromTheThirdMuzzle) {
    auto* particles = w().createObject("FrontRightFlash")->AddComponent<core::ParticleSystem>();
    particles->enableEmission(false);
    // The fixture leaves the muzzle references unset, so the one this button lights is supplied
    // here, dark to begin with.
    muzzleFlash->FrontRight = particles;
    hud->OnButtonClick("TopRight");
    ASSERT_EQ(count("BulletRight"), 1u);
    EXPECT_EQ(count("BulletLeft"), 0u);
    EXPECT_EQ(live("BulletRight")[0]->transform.position(), car->BulletPosition3->transform.position());
    EXPECT_TRUE(particles->emissionEnabled);
}

TEST_F(Vehicle, TheInputControllerHandsItsAxisToTheVehicleEveryFrame) {
    // Stored before the controller is created, so that it starts in tilt mode and passes the
    // scripted acceleration on unscaled.
    keys::setInt(*tw.store, keys::Control, 1);
    w().createObject("Input")->AddComponent<InputController>();
    script.tilt(w().time.frameCount + 1, {-0.35f, 0, -1});
    w().step();
    EXPECT_FLOAT_EQ(car->moveHorizontal, -0.35f);
}

}  // namespace
