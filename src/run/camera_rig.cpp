#include "run/camera_rig.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"

namespace {

constexpr float kGlideFactor = 4;
constexpr float kGlideSlowDown = 0.005f;
const core::Vec3 kFrozenMenuCamera{20, 197.3f, -99};

}  // namespace

// ---- PlayerCamera --------------------------------------------------------------

void PlayerCamera::Start() {
    // Replaces whatever the field held, so the component moves the object it sits on.
    thisTransform = &gameObject();
    currentCamState = CameraStates::intro;
}

void PlayerCamera::LateUpdate() {
    core::GameObject* rig = thisTransform.get();
    if (!rig) return;
    switch (currentCamState) {
        case CameraStates::intro:
            // The intro lasts for a single call that leaves the camera where it stands; following
            // begins with the next one.
            currentCamState = CameraStates::gameplay;
            return;
        case CameraStates::gameplay:
            // The height is the offset alone, whatever the target's height.
            if (core::GameObject* target = targetTrans.get()) {
                const core::Vec3 p = target->transform.position();
                // With an offset of {0, 5, -8}, a target at {2, 1, 100} puts the camera at {2, 5,
                // 92}.
                rig->transform.setPosition({p.x + offset.x, offset.y, p.z + offset.z});
            }
            return;
        case CameraStates::gameEnd:
            // The slow-down was tuned per 60 Hz frame; it is scaled by time.
            rig->transform.setRotation(core::identityQuat());
            // With the rotation cleared just before, the object's own forward is the world's
            // forward. A speed of 1 starts the glide at 1 × 4 = 4 units a second.
            rig->transform.translate(core::kForward * (speed * kGlideFactor * world().time.deltaTime));
            // The speed loses a share of itself each frame, so the glide fades out gradually
            // instead of ending on a set frame.
            speed = core::lerp(speed, 0.0f, core::tunedShare(kGlideSlowDown, world().time.deltaTime));
            return;
    }
}

void PlayerCamera::describe(core::Describe<PlayerCamera>& d) {
    // The target and the state are class-wide and stay out of this list, which names per-object
    // fields.
    d.field("offset", &PlayerCamera::offset)
        .field("speed", &PlayerCamera::speed)
        .field("thisTransform", &PlayerCamera::thisTransform);
}

DM_REGISTER_COMPONENT(PlayerCamera);

// ---- CameraShake ---------------------------------------------------------------

void CameraShake::Awake() {
    // A camera chosen beforehand is kept; only an unset field falls back to this object.
    if (!camTransform) camTransform = &gameObject();
    Static = this;
}

void CameraShake::OnEnable() {
    // The resting position is sampled on each enable. Update writes it back even when nothing
    // shakes, so a local move made by other code is overwritten until the component is enabled
    // again.
    if (core::GameObject* shaken = camTransform.get()) originalPos = shaken->transform.localPosition();
}

void CameraShake::Update() {
    core::GameObject* shaken = camTransform.get();
    if (!shaken) return;
    if (shake > 0) {
        // The draw happens with shaking switched off too, so a seeded run plays out the same either way.
        const core::Vec3 offset = world().random.insideUnitSphere() * shakeAmount;
        const bool shakes = world().system<core::Device>().screenShake;
        shaken->transform.setLocalPosition(shakes ? originalPos + offset : originalPos);
        // The shake value works as a countdown: 0.5 with a decreaseFactor of 1 lasts about half a
        // second, and a factor of 2 halves that. It runs down with shaking switched off too.
        shake -= world().time.deltaTime * decreaseFactor;
    } else {
        // The last subtraction can overshoot, for example 0.01 − 0.02 = −0.01, so the value is put
        // back to exactly 0.
        shake = 0;
        shaken->transform.setLocalPosition(originalPos);
    }
}

void CameraShake::describe(core::Describe<CameraShake>& d) {
    d.field("camTransform", &CameraShake::camTransform)
        .field("shake", &CameraShake::shake)
        .field("shakeAmount", &CameraShake::shakeAmount)
        .field("decreaseFactor", &CameraShake::decreaseFactor)
        .field("originalPos", &CameraShake::originalPos);
}

DM_REGISTER_COMPONENT(CameraShake);

// ---- CameraFieldOfViewChange ---------------------------------------------------

void CameraFieldOfViewChange::Start() {
    Static = this;
    thisCamera = gameObject().GetComponent<core::Camera>();
    // Both values start from the camera's own view. Only the target changes afterwards, which
    // leaves currentFOV as the value Reset returns to.
    if (core::Camera* camera = thisCamera.get()) targetFiledOfViewValue = currentFOV = camera->fieldOfView;
}

void CameraFieldOfViewChange::Update() {
    // The share of the remaining gap to close this frame. A SpeedtoChange of 5 at 0.02 s gives
    // 0.1, so a view of 60 heading for 80 becomes 62, and the steps shrink as the gap does. A
    // SpeedtoChange of 0 leaves the view unchanged.
    incrementCount = SpeedtoChange * world().time.deltaTime;
    core::Camera* camera = thisCamera.get();
    if (camera && camera->fieldOfView != targetFiledOfViewValue)
        camera->fieldOfView = core::lerp(camera->fieldOfView, targetFiledOfViewValue, incrementCount);
}

// Sets the goal only; the following Update calls carry out the change.
void CameraFieldOfViewChange::SmoothChangeFov(float target) { targetFiledOfViewValue = target; }

// Eases back through Update at the same pace instead of jumping.
void CameraFieldOfViewChange::Reset() { targetFiledOfViewValue = currentFOV; }

void CameraFieldOfViewChange::describe(core::Describe<CameraFieldOfViewChange>& d) {
    d.field("thisCamera", &CameraFieldOfViewChange::thisCamera)
        .field("targetFiledOfViewValue", &CameraFieldOfViewChange::targetFiledOfViewValue)
        .field("SpeedtoChange", &CameraFieldOfViewChange::SpeedtoChange)
        .field("currentFOV", &CameraFieldOfViewChange::currentFOV)
        .field("incrementCount", &CameraFieldOfViewChange::incrementCount)
        .method("SmoothChangeFov", &CameraFieldOfViewChange::SmoothChangeFov)
        .method("Reset", &CameraFieldOfViewChange::Reset);
}

DM_REGISTER_COMPONENT(CameraFieldOfViewChange);

// ---- StopCamerAnimation --------------------------------------------------------

void StopCamerAnimation::OnEnable() {
    core::Animator* animator = cameraAnimator.get();
    if (!animator) return;
    // The animator is stopped before the position is set, so that it does not go on driving the
    // camera away from the pinned place.
    animator->setEnabled(false);
    animator->gameObject().transform.setPosition(kFrozenMenuCamera);
}

// The position is not restored: the animation takes the camera from where it stands.
void StopCamerAnimation::OnDisable() {
    if (core::Animator* animator = cameraAnimator.get()) animator->setEnabled(true);
}

void StopCamerAnimation::describe(core::Describe<StopCamerAnimation>& d) {
    d.field("cameraAnimator", &StopCamerAnimation::cameraAnimator);
}

DM_REGISTER_COMPONENT(StopCamerAnimation);
