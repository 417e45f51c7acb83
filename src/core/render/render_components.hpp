#pragma once
// What the renderer draws: cameras, lights, mesh renderers and particle
// systems. Each registers with the RenderSystem while it is enabled.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/render/meshes.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/render/visibility.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace core {

// Where a renderer stood in the last visibility pass. It starts unseen, so a
// renderer spawned out of view raises nothing until it has been seen.
struct SeenState {
    bool visible = false;  // inside some enabled camera's view
    bool watched = false;  // in the visibility pass's list, as its object watches
};

enum class CameraClearFlags : uint8_t { Skybox, SolidColor, Depth };

constexpr std::array<std::string_view, 3> enumNames(CameraClearFlags) { return {"Skybox", "SolidColor", "Depth"}; }

class Camera final : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in ascending depth
    // Skybox clears to the scene's sky colour, SolidColor to backgroundColor,
    // Depth keeps what earlier cameras drew.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main(World& world);

    // Of the current screen (the window, or 576 × 1024 headless).
    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    Frustum frustum() const { return Frustum::fromViewProjection(viewProjectionMatrix()); }
    // x, y in window pixels from the top left; z the distance in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The world direction of the ray from the camera through a window pixel.
    Vec3 screenPointToDirection(const Vec2& screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<Camera>& d);
};

enum class LightType : uint8_t { Directional, Point };

constexpr std::array<std::string_view, 2> enumNames(LightType) { return {"Directional", "Point"}; }

// The first enabled directional light replaces the scene's sun; the point
// lights nearest the camera (up to eight) light each frame.
class Light final : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color;
    float intensity = 1;
    float range = 10;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<Light>& d);
};

// One primitive mesh in one colour. Switching it off (setEnabled) hides it;
// skid marks and flames are mesh renderers too. A colour with alpha below 1
// draws blended, after the opaque ones.
class MeshRenderer final : public Behaviour {
public:
    MeshKind mesh = MeshKind::Cube;
    Color color;
    float emissive = 0;  // 0 lit, 1 shows its colour unlit (lamps, flames)
    // Paint on the surface it lies on (road lines, patches, puddles): drawn
    // after the opaque meshes, pulled towards the camera in depth so it never
    // fights the surface, and hiding nothing behind it.
    bool decal = false;
    // Ground slabs and road paint cast nothing worth the shadow pass's pixels.
    bool castShadows = true;
    TextureId mainTexture = kWhiteTexture;  // set by code, e.g. pressed-button pictures

    // World-space box around the mesh; inline, as every pass asks it of every
    // renderer and most of them hold still.
    const Bounds& bounds() const {
        const Transform& t = gameObject().transform;
        if (t.changeStamp() != cachedStamp_ || mesh != cachedMesh_) refreshBounds(t);
        return cachedBounds_;
    }
    // Its world matrix turns a closed mesh inside out (a mirroring scale); kept with the box.
    bool mirrored() const {
        bounds();
        return cachedMirrored_;
    }
    // The box and the winding together, for a pass that needs both: one look
    // at whether the transform changed instead of two.
    struct Placement {
        const Bounds& box;
        bool mirrored;
    };
    Placement placement() const { return {bounds(), cachedMirrored_}; }
    bool isVisible() const { return seen.visible; }

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<MeshRenderer>& d);

    SeenState seen;  // kept by the visibility pass

private:
    void refreshBounds(const Transform& t) const;

    // Most renderers are scenery that never moves: their box is kept until
    // their transform or mesh changes.
    mutable Bounds cachedBounds_;
    mutable uint64_t cachedStamp_ = 0;
    mutable MeshKind cachedMesh_ = MeshKind::Cube;
    mutable bool cachedMirrored_ = false;
};

// A dark disc on the ground under a moving thing, drawn where the sun casts
// no mapped shadow: at night, or with shadows turned down. It follows the
// object across the ground and fades as the object leaves it (a leap).
class ShadowBlob final : public Behaviour {
public:
    Vec2 size{1, 1};             // across x and z, metres
    float groundHeight = -0.8f;  // world y of the surface below
    float darkness = 0.5f;       // 0 … 1

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<ShadowBlob>& d);
};

enum class LightPoolShape : uint8_t { Beam, Pool };

constexpr std::array<std::string_view, 2> enumNames(LightPoolShape) { return {"Beam", "Pool"}; }

// Light a lamp throws on the ground: a headlight's beam reaching ahead of the
// object, or a pool under a street lamp. Added to the colour of the surface
// below, since lamps lit per vertex cannot draw a cone on a road of a few big
// faces. Shown only in the dark (a sun too weak to cast shadows), so a day
// road never gets a bright patch.
class LightPool final : public Behaviour {
public:
    LightPoolShape shape = LightPoolShape::Pool;
    Color color{1, 0.93f, 0.78f, 1};
    float intensity = 0.5f;        // added at the brightest point, 0 … 1
    Vec2 size{4, 4};               // across and along, metres; a beam starts at the object
    float groundHeight = -0.8f;    // world y of the surface it falls on

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<LightPool>& d);
};

// Simple CPU particles in world space, emitted from the object along its +z
// in a cone, drawn as camera-facing quads that fade out over their lifetime.
class ParticleSystem final : public Behaviour {
public:
    float rate = 20;        // particles per second while emitting
    float lifetime = 1;     // seconds
    float speed = 3;        // units per second at birth
    float size = 0.25f;     // quad side
    Color color{1, 0.6f, 0.2f, 1};
    float gravity = 0;      // multiples of 9.81 down
    float spread = 20;      // cone half-angle, degrees
    int burst = 0;          // particles emitted at once by Play()
    int maxParticles = 200;
    bool playOnAwake = true;
    // The emission switch: a playing system emits only while this is on.
    bool emissionEnabled = true;

    void Play();
    // Stops emitting; particles already out live their lifetime.
    void Stop();
    void Clear() { particles_.clear(); }
    void enableEmission(bool on) { emissionEnabled = on; }
    bool isPlaying() const { return playing_; }
    size_t particleCount() const { return particles_.size(); }

    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the particles; called by the RenderSystem on scaled time.
    void simulate(float dt);
    // World-space box around the live particles (the emitter's position when none).
    Bounds bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<ParticleSystem>& d);

    SeenState seen;  // kept by the visibility pass

private:
    void emit(int count);
    float random01();

    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    bool playing_ = false;
    uint32_t randomState_ = 1;
};

}  // namespace core
