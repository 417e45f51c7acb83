#include "zombies/smart_zombie_controller.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "hud/ingame_ui_control.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"
#include "run/pad_rumble.hpp"
#include "run/player_car_control.hpp"
#include "zombies/run_stats.hpp"
#include "zombies/tag_contains.hpp"
#include "zombies/zombie_common.hpp"
#include "zombies/zombie_targets.hpp"

#include <string>
#include <vector>

namespace {

using States = SmartZombieController::ZombieStates;

constexpr float kRunDistance = 20;
// A running zombie moves at moveSpeed times this: 2 becomes 10 units per second.
constexpr float kRunFactor = 5;
constexpr float kRayCheckDistance = 12;
constexpr float kRayLength = 3000;
// A full bar of 1 reaches 0 at the second touch.
constexpr float kDamagecarsHit = 0.5f;
constexpr float kRemovalAfterDeath = 2.5f;
constexpr int kCashHardKill = 15;  // nitrous contact or a "Damagecars" object
constexpr int kCashKill = 5;       // shot or run over
constexpr float kBloodLifetime = 0.06f;
constexpr float kHealthBonusPerShotKill = 0.00005f;
constexpr float kSideTurn = 90;

const core::AnimatorParam kWalk{"Walk"};
const core::AnimatorParam kRun{"Run"};
const core::AnimatorParam kAttack{"Attack"};
const core::AnimatorParam kDeath{"death"};

const core::TagId kLeftPlace = core::internTag("ZombiePositionLeft");
const core::TagId kRightPlace = core::internTag("ZombiePositionRight");
const TagContains kPlayerTag{"Player"};
const TagContains kDamagecarsTag{"Damagecars"};
const TagContains kBulletsTag{"Bullets"};

// A share of the bar per bullet by the stored gun; other guns do no harm.
float bulletDamage(int gunIndex) {
    // Against a full bar of 1, gun 0 needs four bullets, gun 1 two and gun 2 one.
    switch (gunIndex) {
        case 0: return 0.25f;
        case 1: return 0.5f;
        case 2: return 1.0f;
        default: return 0.0f;
    }
}

// Takes a random place off the list; an empty list gives none.
core::Ref<core::GameObject> claimPlace(std::vector<core::Ref<core::GameObject>>& places, core::Random& random) {
    if (places.empty()) return nullptr;
    // The upper bound is exclusive, so three places give an index from 0 to 2, which is valid for
    // the erase below.
    const int index = random.range(0, static_cast<int>(places.size()));
    core::Ref<core::GameObject> place = places[static_cast<size_t>(index)];
    // Taking the place off the list keeps a second zombie from claiming it until OnDisable puts it
    // back.
    places.erase(places.begin() + index);
    return place;
}

}  // namespace

void SmartZombieController::Awake() { ++runStats(world()).counters.spawned.smartZombies; }

void SmartZombieController::OnEnable() { runStats(world()).join(*this); }

void SmartZombieController::Start() {
    thistrans = &gameObject();
    rigidbody = gameObject().GetComponent<core::Rigidbody>();
    collider = gameObject().GetComponent<core::Collider>();
    if (GameController* controller = GameController::Static.get()) PlayerTransform = controller->playerobject;
    if (!healthimage) world().log().errorf("SmartZombieController on \"{}\": no healthimage; bullets and damage leave it unharmed", gameObject().name);
    // Comes last because the middle case of joinSide changes the rigidbody and collider looked up
    // above.
    joinSide();
}

// The side comes from the wave now, not from the wave it was spawned in; the
// counter raised at its spawn may then belong to another side (intended).
void SmartZombieController::joinSide() {
    GameController* controller = GameController::Static.get();
    if (!controller) {
        world().log().error("SmartZombieController: no GameController; the zombie belongs to no side");
        return;
    }
    switch (controller->presentstate) {
        case ZombieCreateStates::left:
            transform().rotate({0, kSideTurn, 0});
            isLeft = true;
            // The side flag is already set here, so the zombie belongs to the side but has no
            // place, and jumpStep finds no target to move it to.
            if (controller->numberofzombiesleft == 0) return;
            zombiepositionLeft = claimPlace(ZombiestargetLeft::Avalabletargets, world().random);
            return;
        case ZombieCreateStates::right:
            transform().rotate({0, -kSideTurn, 0});
            isRight = true;
            if (controller->numberofzombiesright == 0) return;
            zombiepositionRight = claimPlace(ZombiestargetRight::Avalabletargets, world().random);
            return;
        case ZombieCreateStates::middle:
            // Neither side flag is set in this case, so touchPlace never lets such a zombie take
            // hold and OnDisable has no place or count to give back.
            transform().rotate({0, -kSideTurn, 0});
            if (core::Rigidbody* body = rigidbody.get()) body->isKinematic = true;
            if (core::Collider* own = collider.get()) own->isTrigger = true;
            return;
    }
}

void SmartZombieController::Update() {
    const float dt = world().time.deltaTime;
    switch (PresentState) {
        case States::walk: walkStep(dt); break;
        case States::run: runStep(dt); break;
        case States::jumpToCar: jumpStep(dt); break;
        case States::Attack: attackStep(dt); break;
        // The state stays dead until the object is removed, so the flag is set again on each
        // frame.
        case States::dead: setAnim(kDeath, true); break;
        case States::none: break;
    }
}

void SmartZombieController::walkStep(float dt) {
    setAnim(kWalk, true);
    transform().translate(core::kForward * (moveSpeed * dt));
    // Measured after the move, so the check below uses this frame's position. Without a vehicle,
    // the last distance stays in force.
    if (core::GameObject* vehicle = PlayerTransform.get())
        distance = glm::distance(transform().position(), vehicle->transform.position());
    showHealthBar(false);
    if (distance < kRunDistance) PresentState = States::run;
}

void SmartZombieController::runStep(float dt) {
    setAnim(kRun, true);
    setAnim(kWalk, false);
    transform().translate(core::kForward * (moveSpeed * kRunFactor * dt));
    core::GameObject* vehicle = PlayerTransform.get();
    if (vehicle) distance = glm::distance(transform().position(), vehicle->transform.position());
    // The distance is tested first, so the ray is cast only within 12 units of the vehicle.
    if (vehicle && distance < kRayCheckDistance && seesVehicleAhead()) {
        // The sides are compared along x: with the vehicle at 2, a left zombie at 3 has gone past
        // and keeps running, while one at 1 jumps. The right side is the mirror image.
        const float ownX = transform().position().x;
        const float vehicleX = vehicle->transform.position().x;
        // Past the vehicle's side already: it can no longer jump on.
        if (isLeft && ownX > vehicleX) return;
        if (isRight && ownX < vehicleX) return;
        PresentState = States::jumpToCar;
        setAnim(kRun, true);
        setAnim(kWalk, false);
    }
    showHealthBar(false);
}

bool SmartZombieController::seesVehicleAhead() {
    const core::GameObject* origin = RaycastPos.get();
    // Without a RaycastPos object, the ray starts at the zombie's own position.
    const core::Vec3 from = origin ? origin->transform.position() : transform().position();
    core::RaycastHit hit;
    if (!world().system<core::Physics>().raycast(from, transform().forward(), kRayLength, hit)) return false;
    // A hit on a collider whose tag does not match means the vehicle is not seen, so the zombie
    // keeps running and tries again next frame.
    return hit.collider && kPlayerTag(hit.collider->gameObject().tagId());
}

void SmartZombieController::jumpStep(float dt) {
    setAnim(kRun, false);
    setAnim(kWalk, false);
    core::GameObject* target = nullptr;
    if (isRight && zombiepositionRight)
        target = zombiepositionRight.get();
    else if (isLeft && zombiepositionLeft)
        target = zombiepositionLeft.get();
    // The place is read again on each frame, so the jump follows it while the vehicle drives on.
    // Arrival is not tested here: touchPlace switches to Attack when the trigger fires.
    if (target) transform().setPosition(core::moveTowards(transform().position(), target->transform.position(), speed * dt));
    showHealthBar(false);
}

// Runs every frame while it clings, so a survivor raises the side flag again
// after another zombie's death lowered it.
void SmartZombieController::attackStep(float dt) {
    if (core::Rigidbody* body = rigidbody.get()) body->isKinematic = true;
    speed = 0;
    setAnim(kAttack, true);
    setAnim(kWalk, false);
    if (playerCarControl* vehicle = playerCarControl::Static.get()) {
        if (core::GameObject* parent = vehicle->parent.get()) {
            transform().setParent(&parent->transform, true);
            // The parent is read back so that a slot is marked as taken only if the zombie really
            // hangs on the vehicle.
            const bool attached = transform().parent() == &parent->transform;
            if (isLeft && attached)
                vehicle->leftslots = 1;
            else if (isRight && attached)
                vehicle->rightslots = 1;
        }
    }
    if (core::Collider* own = collider.get()) own->isTrigger = true;
    // Attack is the one state that shows the bar; walk, run and jump hide it.
    showHealthBar(true);
    // Each clinging zombie makes this call for itself, with the frame time as the amount, so the
    // drain does not depend on the frame rate.
    if (Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get()) hud->DrainPlayerHealth(dt);
}

void SmartZombieController::OnTriggerEnter(core::Collider& other) {
    // Runs before the tag checks, so a zombie may take hold and be hit within the same contact. A
    // bullet is never also treated as a run-over volume, but a "Damagecars" object can be.
    touchPlace(other);
    const core::TagId tag = other.gameObject().tagId();
    if (kDamagecarsTag(tag)) touchDamagecars();
    if (kBulletsTag(tag))
        touchBullet(other);
    else if (isRunOverVolume(other))
        runOver(other);
}

void SmartZombieController::touchPlace(core::Collider& other) {
    core::GameObject& place = other.gameObject();
    // isOnce is set by takeHold, so a clinging zombie ignores the other places it brushes against,
    // and a dead one cannot take hold.
    if (PresentState == States::dead || isOnce) return;
    const Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get();
    const bool boosting = hud && hud->isN2o;
    // Both the tag and the zombie's own side must match; a left zombie that touches a right place
    // passes through without effect.
    if (place.compareTag(kLeftPlace) && isLeft) {
        if (!boosting) {
            takeHold(place);
            return;
        }
        dieWithCash(kCashHardKill);
        ++runStats(world()).counters.kills.nitrous;
    } else if (place.compareTag(kRightPlace) && isRight) {
        if (!boosting) {
            takeHold(place);
            return;
        }
        // The right side's boost death counts neither a kill nor cash (intended).
        PresentState = States::dead;
        world().Destroy(&gameObject(), kRemovalAfterDeath);
    }
}

void SmartZombieController::takeHold(core::GameObject& place) {
    if (core::Rigidbody* body = rigidbody.get()) body->isKinematic = true;
    isOnce = true;
    PresentState = States::Attack;
    transform().setPosition(place.transform.position());
    playZombieSound("ZomieHit");
    world().input.rumble.play(kGripRumble);
    ++runStats(world()).counters.clings;
}

// A bar already at 0 equals 0 again on the next touch, so a dead zombie is
// counted again until it is removed (intended).
void SmartZombieController::touchDamagecars() {
    playZombieSound("ZomieHit");
    playZombieSound("ZomieRoar");
    core::Image* bar = healthimage.get();
    if (!bar) return;
    bar->fillAmount -= kDamagecarsHit;
    // The exact comparison relies on the bar stopping at 0. From 0.75, the first touch leaves 0.25
    // and the second would pass below 0, but is held there and counts as the kill.
    if (static_cast<float>(bar->fillAmount) != 0.0f) return;
    dieWithCash(kCashHardKill);
    ++runStats(world()).counters.kills.damagecars;
    letGo();
    if (Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get()) hud->DecreasePlayerHealth();
}

// Further bullets on a dead zombie whose bar is at 0 count it again (intended).
void SmartZombieController::touchBullet(core::Collider& other) {
    playZombieSound("ZomieRoar2");
    const core::Transform& bullet = other.gameObject().transform;
    if (bloodEffect) {
        core::GameObject* blood = world().Instantiate(bloodEffect, bullet.position(), bullet.rotation());
        // The effect removes itself after 0.06 s, so rapid fire does not pile up objects.
        world().Destroy(blood, kBloodLifetime);
    }
    core::Image* bar = healthimage.get();
    if (!bar) return;
    // The gun is read from the store at the moment of impact, so a change of gun also affects
    // bullets already in flight.
    bar->fillAmount -= bulletDamage(keys::getInt(world().store(), keys::GunIndex));
    if (bar->fillAmount > 0.0f) return;
    dieWithCash(kCashKill);
    ++runStats(world()).counters.kills.bullet;
    letGo();
    // Only the bar: the vehicle's health stays, and the next decrease sets the bar back.
    if (Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get())
        if (core::Image* driverBar = hud->playerhealthimage.get()) driverBar->fillAmount += kHealthBonusPerShotKill;
}

void SmartZombieController::runOver(core::Collider& other) {
    if (core::Collider* own = collider.get()) own->isTrigger = true;
    // The lines below still use this object's members, so they depend on the removal taking place
    // after this handler returns.
    world().Destroy(&gameObject());
    playZombieSound("ZomieRoar");
    countKill(kCashKill);
    ++runStats(world()).counters.kills.runOver;
    throwBody(world(), DeadZombie, other);
}

void SmartZombieController::dieWithCash(int cash) {
    PresentState = States::dead;
    // The delay of 2.5 s leaves time for the death animation that Update starts once the state is
    // dead.
    world().Destroy(&gameObject(), kRemovalAfterDeath);
    countKill(cash);
}

// Clears both sides' flags, whichever side it held (intended).
void SmartZombieController::letGo() {
    // Detached from the vehicle, the dying zombie stays behind instead of riding along until its
    // removal.
    transform().setParent(nullptr, true);
    if (playerCarControl* vehicle = playerCarControl::Static.get()) {
        vehicle->leftslots = 0;
        vehicle->rightslots = 0;
    }
}

// Applies in every state and without the death delay, and it counts no kill.
void SmartZombieController::OnBecameInvisible() { world().Destroy(&gameObject()); }

void SmartZombieController::OnDisable() {
    runStats(world()).leave(*this);
    GameController* controller = GameController::Static.get();
    playerCarControl* vehicle = playerCarControl::Static.get();
    if (isLeft) {
        // The place returns here whatever caused the zombie to be disabled, so the next one can
        // claim it. A zombie that never had a place adds nothing to the list.
        if (zombiepositionLeft) ZombiestargetLeft::Avalabletargets.push_back(zombiepositionLeft);
        if (controller) controller->numberofzombiesleft -= 1;
        if (vehicle) vehicle->leftslots = 0;
    } else if (isRight) {
        if (zombiepositionRight) ZombiestargetRight::Avalabletargets.push_back(zombiepositionRight);
        if (controller) controller->numberofzombiesright -= 1;
        // rightslots stays as it is, so the vehicle may keep showing a zombie on the right (intended).
    }
}

void SmartZombieController::showHealthBar(bool shown) {
    // Called on each frame by several states, so SetActive runs only when the visibility really
    // changes.
    if (core::GameObject* bar = health.get(); bar && bar->activeSelf() != shown) bar->SetActive(shown);
}

void SmartZombieController::setAnim(const core::AnimatorParam& parameter, bool value) {
    // Without an Animator the flags are skipped, but the state machine goes on moving and fighting
    // as usual.
    if (core::Animator* animator = ZombieAnim.get()) animator->SetBool(parameter, value);
}

void SmartZombieController::describe(core::Describe<SmartZombieController>& d) {
    using T = SmartZombieController;
    d.field("speed", &T::speed)
        .field("moveSpeed", &T::moveSpeed)
        .field("zombiepositionLeft", &T::zombiepositionLeft)
        .field("zombiepositionRight", &T::zombiepositionRight)
        .field("thistrans", &T::thistrans)
        .field("rigidbody", &T::rigidbody)
        .field("ZombieAnim", &T::ZombieAnim)
        .field("collider", &T::collider)
        .field("isRight", &T::isRight)
        .field("isLeft", &T::isLeft)
        .field("PlayerTransform", &T::PlayerTransform)
        .field("bloodEffect", &T::bloodEffect)
        .field("RaycastPos", &T::RaycastPos)
        .field("health", &T::health)
        .field("healthimage", &T::healthimage)
        .field("PresentState", &T::PresentState)
        .field("DeadZombie", &T::DeadZombie)
        .field("distance", &T::distance)
        .field("isOnce", &T::isOnce);
}

DM_REGISTER_COMPONENT(SmartZombieController);
