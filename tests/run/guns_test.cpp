/*
 * Checks the sideways bullet motion, the four muzzle flashes and the nitrous flame switch. Objects
 * are built in the fixture's world, then time is stepped, or a method is called directly, and the
 * resulting transforms, emission flags or active flags are compared. The flash tests share one rig
 * whose muzzles start dark, so a count of emitting systems shows what the presses did. Their
 * results depend on how much game time passes between presses.
 */
#include "run_fixture.hpp"

#include "core/render/render_components.hpp"
#include "run/guns.hpp"

#include <functional>

namespace {

using run_test::RunFixture;

TEST_F(RunFixture, BulletsFlySidewaysRelativeToTheirMuzzle) {
    struct Case {
        BulletMove side;
        float yaw;
        core::Vec3 direction;  // in the world
    };
    // The third case separates local from world motion: a yaw of 90 degrees turns the local right
    // (1, 0, 0) into the world direction (0, 0, -1).
    for (const Case& c : {Case{BulletMove::left, 0, {-1, 0, 0}}, Case{BulletMove::right, 0, {1, 0, 0}},
                          Case{BulletMove::right, 90, {0, 0, -1}}}) {
        auto* go = w().createObject("Bullet");
        go->transform.setRotation(core::euler(0, c.yaw, 0));
        auto* bullet = go->AddComponent<BulletController>();
        bullet->PresentMoveSide = c.side;
        EXPECT_FLOAT_EQ(bullet->Speed, 0.5f);
        w().step();
        // Speed is scaled by 10, so 0.5 means 5 units per second, and the single step covers 5 *
        // deltaTime.
        const core::Vec3 expected = c.direction * (0.5f * 10 * w().time.deltaTime);
        EXPECT_NEAR(glm::length(go->transform.position() - expected), 0, 1e-5f) << "yaw " << c.yaw;
        w().Destroy(go);
    }
}

struct Flash : RunFixture {
    Flash() {
        auto* go = w().createObject("Vehicle");
        flash = go->AddComponent<carMuzzleFlash>();
        flash->timeToWait = 0.5f;
        for (auto* muzzle : {&flash->frontLeft, &flash->FrontRight, &flash->backLeft, &flash->backRight}) {
            auto* particles = w().createObject("Muzzle", &go->transform)->AddComponent<core::ParticleSystem>();
            particles->enableEmission(false);
            *muzzle = particles;
        }
        w().step();
    }
    bool on(const core::Ref<core::ParticleSystem>& p) const { return p->emissionEnabled; }
    int lit() const {
        return on(flash->frontLeft) + on(flash->FrontRight) + on(flash->backLeft) + on(flash->backRight);
    }
    carMuzzleFlash* flash = nullptr;
};

TEST_F(Flash, EachOperationLightsItsOwnMuzzle) {
    EXPECT_EQ(carMuzzleFlash::Static.get(), flash);
    struct Case {
        void (carMuzzleFlash::*operation)();
        core::Ref<core::ParticleSystem> carMuzzleFlash::*muzzle;
    };
    const Case cases[] = {{&carMuzzleFlash::flashPositionfrontLeft, &carMuzzleFlash::frontLeft},
                          {&carMuzzleFlash::flashPositionFrontRight, &carMuzzleFlash::FrontRight},
                          {&carMuzzleFlash::flashPositionbackLeft, &carMuzzleFlash::backLeft},
                          {&carMuzzleFlash::flashPositionbackRight, &carMuzzleFlash::backRight}};
    // Stepping 0.6 s outlasts the 0.5 s wait, so the muzzles are dark again before the next
    // operation and lit() can demand exactly 1.
    for (const Case& c : cases) {
        std::invoke(c.operation, *flash);
        EXPECT_TRUE(on(std::invoke(c.muzzle, *flash)));
        EXPECT_EQ(lit(), 1);
        w().stepSeconds(0.6);
        EXPECT_EQ(lit(), 0);
    }
}

// On a clock starting at the first press, the waits end at 0.5 s and 0.8 s. The check at 0.55 s
// finds both flashes out. The third flash starts there and is due to last until 1.05 s, but is
// already dark at 0.85 s.
TEST_F(Flash, TheFirstRoutineToEndTurnsEveryMuzzleOff) {
    flash->flashPositionfrontLeft();
    w().stepSeconds(0.3);
    flash->flashPositionbackRight();
    EXPECT_EQ(lit(), 2);
    w().stepSeconds(0.25);
    EXPECT_EQ(lit(), 0) << "the first press's wait also ends the second flash";
    flash->flashPositionFrontRight();
    w().stepSeconds(0.3);
    EXPECT_EQ(lit(), 0) << "the second press's wait switches the third flash off early";

    // With a time scale of 0 the 0.5 s wait makes no progress, even over 2 s of stepping.
    w().time.timeScale = 0;
    flash->flashPositionbackLeft();
    w().stepSeconds(2);
    EXPECT_EQ(lit(), 1) << "a paused game holds the flash";
}

TEST_F(RunFixture, NitrousFlamesStartOffAndFollowTheSwitch) {
    auto* vehicle = w().createObject("Vehicle");
    auto* left = w().createObject("FlameLeft", &vehicle->transform);
    auto* right = w().createObject("FlameRight", &vehicle->transform);
    // Kept inactive until the list is filled, so that activation finds the flames and can switch
    // them off.
    vehicle->SetActive(false);
    auto* flames = vehicle->AddComponent<carParticleController>();
    // The null entry checks that switching copes with an empty slot in the list.
    flames->ObjectsToEnable = {left, right, nullptr};
    vehicle->SetActive(true);
    EXPECT_EQ(carParticleController::Static.get(), flames);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    flames->SwithchNitrousEffect(true);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    flames->SwithchNitrousEffect(false);
    EXPECT_FALSE(left->activeSelf());
}

}  // namespace
