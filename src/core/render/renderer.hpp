#pragma once
// Forward shading of the scene's mesh renderers and particles for every
// enabled camera, then the 2D sprite batch on top. The draw list is built on
// the CPU in every run, so headless runs count draw calls the same way; only
// a world with a window attached talks to GL.
#include "core/objects/engine_system.hpp"
#include "core/objects/registry.hpp"
#include "core/net/image.hpp"
#include "core/render/meshes.hpp"
#include "core/render/shadows.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/render/world_sprites.hpp"

#include <array>
#include <memory>
#include <vector>

namespace core {

class Batcher;
class Camera;
class GameObject;
class GlRenderer;
class Light;
class LightPool;
enum class LightPoolShape : uint8_t;
class MeshRenderer;
class ParticleSystem;
class ShadowBlob;
class Window;
class World;

// A camera pass lights with the eight point lights nearest to it; each
// instance with the (up to) four of those whose range reaches its bounds.
inline constexpr int kMaxPointLights = 8;
inline constexpr int kLightsPerInstance = 4;

// One instance of a mesh: its world matrix, colour, how much it glows, and
// which of the pass's point lights reach it (indices, -1 for none).
struct MeshInstance {
    Mat4 model{1.0f};
    Vec4 color{1};
    float emissive = 0;
    Vec4 lights{-1};
};

// Instances of one mesh and texture drawn with one instanced call.
struct MeshBatch {
    MeshKind mesh = MeshKind::Cube;
    TextureId texture = kWhiteTexture;
    bool transparent = false;
    bool decal = false;  // drawn after the opaque batches, offset in depth
    bool glow = false;   // a decal added to the colour below (light pools)
    // Closed meshes under a mirroring (negative) scale: their winding turns round.
    bool mirrored = false;
    // Some point light reaches the instances; the others skip the lamp loop.
    bool pointLit = false;
    // Some caster's shadow may fall on the instances; the others skip the sun's picture.
    bool shadowed = false;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct PointLightData {
    Vec3 position{0};
    float range = 10;
    Vec3 color{1};  // times intensity
};

struct CameraPass {
    Mat4 viewProjection{1.0f};
    Vec3 position{0};
    bool clearColor = true;
    Color clear;
    std::vector<MeshBatch> batches;  // opaque first, then decals, glows, then transparent
    WorldSprites sprites;            // after the glows, before the transparent batches
    std::vector<PointLightData> pointLights;
};

// How shadows are drawn; players on slow machines turn them down.
enum class ShadowQuality : uint8_t { Off, Blob, Mapped };

// A part of the sun's picture drawn again this frame.
struct ShadowRedraw {
    ShadowTexels texels;  // in the picture itself (see ShadowPass::pictureX)
    // The sun's view that lands the square's texels on these ones.
    Mat4 viewProjection{1.0f};
    // The casters over them: ShadowPass::batches from firstBatch.
    uint32_t firstBatch = 0, batchCount = 0;
};

// The sun's depth picture of the ground around what the main camera looks at,
// and the batches that draw its casters into it. The picture is kept from
// frame to frame and its square slides over it (see ShadowWindow): drawn
// again are the strips a moved square uncovers and the texels where a caster
// moved, came or went; all of it when the sun or the depth range moved.
struct ShadowPass {
    bool enabled = false;
    // Over the square; the picture holds its first texel at pictureX, pictureY
    // and is read with wrap-around from there.
    Mat4 lightViewProjection{1.0f};
    int pictureX = 0, pictureY = 0;
    std::vector<ShadowRedraw> redraws;  // none while the kept picture stands
    std::vector<MeshBatch> batches;
};

struct DrawList {
    std::vector<MeshInstance> instances;
    std::vector<CameraPass> passes;
    ShadowPass shadow;
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Vec3 sunColor{1};
    Vec3 ambient{0.35f};
    bool fog = false;
    Vec3 fogColor{0.7f};
    float fogStart = 40, fogEnd = 160;
};

struct RenderStats {
    int drawCalls = 0;        // 3D batches plus sprite draws
    int meshDrawCalls = 0;
    int spriteDrawCalls = 0;
    int instances = 0;
    int cameras = 0;
    int litPrograms = 0;      // the lit shader programs linked so far, in a window
};

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // ---- Registry, kept by the components' OnEnable/OnDisable.
    void add(Camera& camera) { cameras_.push_back(&camera); }
    void remove(Camera& camera) { std::erase(cameras_, &camera); }
    void add(Light& light) { lights_.push_back(&light); }
    void remove(Light& light) { std::erase(lights_, &light); }
    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(ParticleSystem& particles);
    void remove(ParticleSystem& particles);
    void add(ShadowBlob& blob) { blobs_.push_back(&blob); }
    void remove(ShadowBlob& blob) { std::erase(blobs_, &blob); }
    void add(LightPool& pool) { pools_.push_back(&pool); }
    void remove(LightPool& pool) { std::erase(pools_, &pool); }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const;
    const std::vector<ParticleSystem*>& particleSystems() const;
    // The enabled ones whose object reacts to OnBecameInvisible, in the order
    // they were enabled: all the visibility pass needs to test.
    const std::vector<MeshRenderer*>& watchedMeshRenderers() const { return watchedMeshRenderers_; }
    const std::vector<ParticleSystem*>& watchedParticleSystems() const { return watchedParticleSystems_; }
    void watcherAttached(GameObject& object) override;

    SpriteBatch& sprites() { return sprites_; }
    // Quads in the scene for this frame's pass of `camera` (record them before
    // the render phase builds the passes; a camera without a pass drops them).
    WorldSprites& worldSprites(const Camera& camera);

    // Headless runs build the draw list too (tests and --bench read it); a plain
    // headless run switches this off and only keeps the screen size.
    bool drawWhenHeadless = true;
    bool drawing() const { return gl_ != nullptr || drawWhenHeadless; }

    // Draw each frame offscreen and copy it into the window, so capture()
    // reads the last frame on every driver and after a resize; the copy costs
    // a full-screen pass per frame. On in development builds, whose screenshot
    // keys capture at any time; off, frames go straight into the window.
    bool keepLastFrame = false;

    // Read from the store's "shadowQuality" (0 off, 1 blobs, 2 mapped) when
    // the world starts. A sun too weak to show a shadow (night) gets blobs.
    ShadowQuality shadowQuality = ShadowQuality::Mapped;
    static constexpr const char* kShadowQualityKey = "shadowQuality";

    // Particles make the muzzle and explosion flashes; the player's reduced
    // flashing option draws them this much fainter.
    float particleOpacity = 1;

    // ---- The screen.
    Vec2 screenSize() const { return screenSize_; }
    // Asks for a new window size; the size reported changes once the window
    // has taken it (headless: at the end of this frame).
    void setResolution(int width, int height, bool fullscreen);
    // Starts drawing into the window; false (logged) when GL cannot be set up.
    bool attachWindow(Window& window);
    bool hasWindow() const { return gl_ != nullptr; }
    Window* window() const { return window_; }
    // The pixels of the last finished frame; false headless. Without
    // keepLastFrame they are read from the window's back buffer, which keeps
    // them only where swapping copies (Mesa's software rasteriser does).
    bool capture(Picture& out) const;

    const DrawList& drawList() const { return drawList_; }
    // Of the last finished frame.
    const RenderStats& stats() const { return stats_; }

    void animate(float dt) override;
    void render() override;
    void endFrame() override;

private:
    void buildDrawList();
    void buildPass(const Camera& camera, CameraPass& pass);
    void chooseLights(const Vec3& eye, CameraPass& pass);
    bool mapsShadows(const DrawList& list) const;
    void buildShadowPass(DrawList& list);
    void findShadowAreas(const ShadowWindow& window);
    void addShadowRedraw(DrawList& list, const ShadowTexels& area, int toPictureX, int toPictureY);
    void addBlobs(std::vector<MeshInstance>& out) const;
    TextureId poolTexture(LightPoolShape shape);

    World& world_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    Registry<MeshRenderer> meshRenderers_;
    Registry<ParticleSystem> particleSystems_;
    std::vector<MeshRenderer*> watchedMeshRenderers_;
    std::vector<ParticleSystem*> watchedParticleSystems_;
    std::vector<ShadowBlob*> blobs_;
    std::vector<LightPool*> pools_;
    TextureId beamTexture_ = kWhiteTexture, poolTexture_ = kWhiteTexture;  // made when first needed
    SpriteBatch sprites_;
    struct CameraSprites {
        const Camera* camera = nullptr;
        WorldSprites sprites;
    };
    std::vector<CameraSprites> worldSprites_;
    DrawList drawList_;
    RenderStats stats_, frame_;
    Vec2 screenSize_{576, 1024};
    Vec2 pendingSize_{0};
    Window* window_ = nullptr;
    std::unique_ptr<GlRenderer> gl_;
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<SpriteDraw> spriteDraws_;
    // Scratch of the draw list, kept so a steady frame allocates nothing.
    struct LightCandidate {
        float score;
        const Light* light;
    };
    std::unique_ptr<Batcher> batcher_;
    std::vector<const Camera*> sortedCameras_;
    std::vector<LightCandidate> lightCandidates_;
    std::vector<MeshInstance> blobInstances_;
    ShadowReach shadowReach_;
    // By place in the renderer list: this frame's casters that marked the
    // sun's cells, whose shadow reaches themselves at least.
    std::vector<uint8_t> reachedCasters_;
    // The square the kept picture shows; none when there is none to keep.
    struct DrawnShadow {
        bool valid = false;
        ShadowWindow window;
        int anchorX = 0, anchorY = 0;  // the ground's texel at the picture's first
    };
    DrawnShadow drawnShadow_;
    // This frame's cells and the kept picture's, in turn.
    std::array<ShadowCells, 2> shadowCells_;
    size_t shadowCellsNow_ = 0;
    // This frame's casters, by mesh; the redraws take those over them.
    std::vector<MeshInstance> casters_;
    std::vector<MeshBatch> casterBatches_;
    std::vector<ShadowTexels> shadowAreas_;
};

}  // namespace core
