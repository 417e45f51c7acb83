#include "core/render/render_components.hpp"

#include "core/objects/game_object.hpp"
#include "core/render/renderer.hpp"
#include "core/objects/world.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace core {

DM_REGISTER_COMPONENT(Camera);
DM_REGISTER_COMPONENT(Light);
DM_REGISTER_COMPONENT(MeshRenderer);
DM_REGISTER_COMPONENT(ParticleSystem);
DM_REGISTER_COMPONENT(ShadowBlob);
DM_REGISTER_COMPONENT(LightPool);

// ---- Camera -----------------------------------------------------------------

Camera* Camera::main(World& world) {
    static const TagId kMainCamera = internTag("MainCamera");
    const auto& cameras = world.system<RenderSystem>().cameras();
    for (Camera* c : cameras)
        if (c->gameObject().compareTag(kMainCamera)) return c;
    // Without a tagged camera the first registered one serves; the result is null only when none
    // is registered.
    return cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const {
    Vec2 size = world().system<RenderSystem>().screenSize();
    return size.y > 0 ? size.x / size.y : 1;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    // At 0 or 180 degrees the projection's tangent degenerates, and equal planes would divide by
    // zero, so all three inputs are bounded. Near 0 and far 0 become 0.001 and 0.002.
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float nearPlane = std::max(nearClipPlane, 1e-3f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

// The origin is the top left with y down: on an 800 by 600 screen, ndc (0, 0) gives (400, 300) and
// ndc y 1 gives 0. The returned z is the distance along the view direction, negative behind the
// camera, where x and y come out mirrored.
Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec2 screen = this->world().system<RenderSystem>().screenSize();
    const Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
    const float distance = glm::dot(world - transform().position(), transform().forward());
    // Points level with the eye have w near zero and no finite screen position.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, distance};
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, distance};
}

Vec3 Camera::screenPointToDirection(const Vec2& point) const {
    const Vec2 screen = world().system<RenderSystem>().screenSize();
    const Vec2 ndc{point.x / screen.x * 2 - 1, 1 - point.y / screen.y * 2};
    const Mat4 inverse = glm::inverse(viewProjectionMatrix());
    // Unprojects the same pixel at both ends of the -1 to 1 depth range; the ray runs from the
    // near point to the far one.
    Vec4 nearPoint = inverse * Vec4(ndc, -1, 1), farPoint = inverse * Vec4(ndc, 1, 1);
    return glm::normalize(Vec3(farPoint) / farPoint.w - Vec3(nearPoint) / nearPoint.w);
}

void Camera::OnEnable() { world().system<RenderSystem>().add(*this); }
void Camera::OnDisable() { world().system<RenderSystem>().remove(*this); }

// ---- Light ------------------------------------------------------------------

void Light::OnEnable() { world().system<RenderSystem>().add(*this); }
void Light::OnDisable() { world().system<RenderSystem>().remove(*this); }

// ---- MeshRenderer -----------------------------------------------------------

namespace {

// Each mesh's own box, read by every refresh of a moving renderer's.
const Bounds& meshBox(MeshKind mesh) {
    static const std::array<Bounds, kMeshKindCount> boxes = [] {
        std::array<Bounds, kMeshKindCount> out;
        for (size_t k = 0; k < kMeshKindCount; ++k) {
            const MeshData& data = meshData(static_cast<MeshKind>(k));
            out[k] = Bounds::fromMinMax(data.boundsMin, data.boundsMax);
        }
        return out;
    }();
    return boxes[static_cast<size_t>(mesh)];
}

}  // namespace

void MeshRenderer::refreshBounds(const Transform& t) const {
    const Mat4& world = t.localToWorldMatrix();
    cachedBounds_ = meshBox(mesh).transformed(world);
    cachedMirrored_ = mirrors(mesh, world);
    cachedStamp_ = t.changeStamp();
    cachedMesh_ = mesh;
}

void MeshRenderer::OnEnable() { world().system<RenderSystem>().add(*this); }

void MeshRenderer::OnDisable() {
    seen.visible = false;
    world().system<RenderSystem>().remove(*this);
}

// ---- ShadowBlob -------------------------------------------------------------

void ShadowBlob::OnEnable() { world().system<RenderSystem>().add(*this); }
void ShadowBlob::OnDisable() { world().system<RenderSystem>().remove(*this); }

// ---- LightPool --------------------------------------------------------------

void LightPool::OnEnable() { world().system<RenderSystem>().add(*this); }
void LightPool::OnDisable() { world().system<RenderSystem>().remove(*this); }

// ---- ParticleSystem ---------------------------------------------------------

void ParticleSystem::Awake() {
    // Each system its own stream, so particles never shift the game's random numbers.
    randomState_ = 0x9e3779b9u ^ (slot() * 2654435761u);
    // Xorshift maps zero to itself, so a zero state would make every draw 0.
    if (randomState_ == 0) randomState_ = 1;
}

void ParticleSystem::OnEnable() {
    world().system<RenderSystem>().add(*this);
    // Room for all the particles the emitter keeps alive at once, so emitting
    // never allocates in the middle of a run.
    const float alive = std::max(rate, 0.0f) * std::max(lifetime, 0.0f) + static_cast<float>(std::max(burst, 0)) + 1;
    particles_.reserve(static_cast<size_t>(std::min(static_cast<float>(std::max(maxParticles, 0)), std::ceil(alive))));
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() {
    seen.visible = false;
    playing_ = false;
    particles_.clear();
    world().system<RenderSystem>().remove(*this);
}

void ParticleSystem::Play() {
    playing_ = true;
    emitDebt_ = 0;
    if (burst > 0) emit(burst);
}

// Ends emission only; living particles keep moving until their lifetime runs out.
void ParticleSystem::Stop() { playing_ = false; }

float ParticleSystem::random01() {
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    // Spread is measured from the axis, not across the cone: 90 covers a hemisphere, 180 the whole
    // sphere.
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction spread evenly over the cap of the cone around +z.
        const float cosAngle = 1 - random01() * (1 - std::cos(cone));
        // Rounding could push the difference below zero, and the root would be NaN.
        const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
        const float turn = random01() * 6.2831853f;
        const Vec3 local{std::cos(turn) * sinAngle, std::sin(turn) * sinAngle, cosAngle};
        particles_.push_back({origin, rotation * local * speed, 0});
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 pull{0, -9.81f * gravity, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
    }
    // Expiring first frees room under maxParticles for the new ones.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (!playing_ || !emissionEnabled || rate <= 0) return;
    emitDebt_ += rate * dt;
    // Carries the fraction over: rate 25 at dt 0.1 owes 2.5, emits 2 and keeps 0.5, so the next
    // step emits 3. Particles refused at the limit are not owed later.
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    emit(due);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return {transform().position(), Vec3(0)};
    Vec3 lo = particles_.front().position, hi = lo;
    for (const Particle& p : particles_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    // Positions are centres, so the box grows by half a particle on each side.
    return Bounds::fromMinMax(lo - Vec3(size * 0.5f), hi + Vec3(size * 0.5f));
}


void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);

}

void Light::describe(Describe<Light>& d) {
    // "type" names the component class in scene files.
    d.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);

}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("decal", &MeshRenderer::decal)
        .field("castShadows", &MeshRenderer::castShadows);

}

void ShadowBlob::describe(Describe<ShadowBlob>& d) {
    d.field("size", &ShadowBlob::size).field("groundHeight", &ShadowBlob::groundHeight).field("darkness", &ShadowBlob::darkness);

}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    d.field("rate", &ParticleSystem::rate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("size", &ParticleSystem::size)
        .field("color", &ParticleSystem::color)
        .field("gravity", &ParticleSystem::gravity)
        .field("spread", &ParticleSystem::spread)
        .field("burst", &ParticleSystem::burst)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("enableEmission", &ParticleSystem::enableEmission);

}

void LightPool::describe(Describe<LightPool>& d) {
    d.field("shape", &LightPool::shape)
        .field("color", &LightPool::color)
        .field("intensity", &LightPool::intensity)
        .field("size", &LightPool::size)
        .field("groundHeight", &LightPool::groundHeight);

}
}  // namespace core
