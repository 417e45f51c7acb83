/*
 * Walks a zombie forward until it is tapped or run over. Start sets the heading from the
 * controller's current wave, Update moves the zombie while PresentState is walk, and the two event
 * handlers switch it to dead. Update then sets the death flag once and falls into none, which does
 * nothing more. Spawns, kills and the list of enabled zombies are kept in the world's run
 * statistics.
 */
#include "zombies/normal_zombie_controller.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "run/game_controller.hpp"
#include "zombies/run_stats.hpp"
#include "zombies/zombie_common.hpp"

#include <string>

namespace {

using States = NormalZombieController::ZombieStates;

constexpr float kSideTurn = 90;
constexpr float kFaceTraffic = 180;
constexpr int kCashRunOver = 5;

const core::AnimatorParam kWalk{"Walk"};
const core::AnimatorParam kDeath{"death"};

}  // namespace

// Counted in Awake, so a spawn is included even if Start has not run yet.
void NormalZombieController::Awake() { ++runStats(world()).counters.spawned.normalZombies; }

void NormalZombieController::OnEnable() { runStats(world()).join(*this); }

// The statistics hold plain pointers, so each join in OnEnable needs this leave before the zombie
// goes away.
void NormalZombieController::OnDisable() { runStats(world()).leave(*this); }

// Only the middle wave spawns these, but one whose first run falls in another
// wave turns sideways and walks across the road (intended).
void NormalZombieController::Start() {
    thistrans = &gameObject();
    rigidbody = gameObject().GetComponent<core::Rigidbody>();
    collider = gameObject().GetComponent<core::Collider>();
    if (GameController* controller = GameController::Static.get()) {
        switch (controller->presentstate) {
            case ZombieCreateStates::left: transform().rotate({0, kSideTurn, 0}); break;
            case ZombieCreateStates::right: transform().rotate({0, -kSideTurn, 0}); break;
            case ZombieCreateStates::middle:
                transform().rotate({0, kFaceTraffic, 0});
                // The kinematic body is not moved by forces, and the trigger collider reports the
                // vehicle through OnTriggerEnter instead of blocking it. The side cases leave both
                // settings as they are.
                if (core::Rigidbody* body = rigidbody.get()) body->isKinematic = true;
                if (core::Collider* own = collider.get()) own->isTrigger = true;
                break;
        }
    } else {
        world().log().error("NormalZombieController: no GameController; the zombie keeps its heading");
    }
    if (core::Animator* animator = ZombieAnim.get()) animator->SetBool(kWalk, true);
    thisTransform = &gameObject();
}

void NormalZombieController::Update() {
    switch (PresentState) {
        case States::walk:
            // Scaling by the frame time keeps the pace even: a moveSpeed of 2 covers 1 unit in
            // half a second at any frame rate.
            if (core::GameObject* walker = thisTransform.get())
                walker->transform.translate(core::kForward * (moveSpeed * world().time.deltaTime));
            break;
        case States::dead:
            if (core::Animator* animator = ZombieAnim.get()) animator->SetBool(kDeath, true);
            // Leaving dead at once means the flag is set a single time, and the walk does not
            // resume.
            PresentState = States::none;
            break;
        case States::none: break;
    }
}

void NormalZombieController::OnTriggerEnter(core::Collider& other) {
    if (!isRunOverVolume(other)) return;
    PresentState = States::dead;
    // PresentState is not checked first, so a zombie that was tapped earlier still counts as a
    // kill and earns cash when it is run over.
    countKill(kCashRunOver);
    ++runStats(world()).counters.kills.runOver;
    throwBody(world(), DeadZombie, other);
    playZombieSound("ZomieRoar");
    world().Destroy(&gameObject());
}

// A tap kills it without a kill or cash; it stays until its lifetime ends.
void NormalZombieController::OnMouseDown() {
    world().log().info("dumb zombie is destroyed");
    PresentState = States::dead;
}

void NormalZombieController::describe(core::Describe<NormalZombieController>& d) {
    using T = NormalZombieController;
    d.field("moveSpeed", &T::moveSpeed)
        .field("thistrans", &T::thistrans)
        .field("rigidbody", &T::rigidbody)
        .field("ZombieAnim", &T::ZombieAnim)
        .field("collider", &T::collider)
        .field("DeadZombie", &T::DeadZombie)
        .field("PresentState", &T::PresentState)
        .field("thisTransform", &T::thisTransform);
}

DM_REGISTER_COMPONENT(NormalZombieController);
