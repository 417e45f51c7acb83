#include "core/render/renderer.hpp"

#include "core/objects/game_object.hpp"
#include "core/render/batcher.hpp"
#include "core/render/gl_renderer.hpp"
#include "core/render/light_pictures.hpp"
#include "core/render/render_components.hpp"
#include "core/render/shadows.hpp"
#include "core/store/settings_store.hpp"
#include "core/platform/window.hpp"
#include "core/objects/world.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>

namespace core {

SpriteBatch& spriteBatch(World& world) { return world.system<RenderSystem>().sprites(); }

namespace {

Vec3 rgb(const Color& c, float scale = 1) { return Vec3(c.r, c.g, c.b) * scale; }

// The pass's lights come nearest first, so the first that reach are the strongest.
Vec4 lightsReaching(const Bounds& box, const std::vector<PointLightData>& lights) {
    // Slots fill from the front, so a first slot of -1 means no lamp reaches the box; Batcher::add
    // relies on that.
    Vec4 chosen(-1);
    int n = 0;
    for (size_t i = 0; i < lights.size() && n < kLightsPerInstance; ++i) {
        // Clamping the light's position to the box gives the box's nearest point, or the light
        // itself when it is inside. A box spanning x 0 to 2 and a light at x 5 with range 4 give
        // 3² = 9 < 16, so it reaches.
        const Vec3 nearest = glm::clamp(lights[i].position, box.min(), box.max());
        if (glm::distance2(nearest, lights[i].position) < lights[i].range * lights[i].range)
            chosen[n++] = static_cast<float>(i);
    }
    return chosen;
}

// Flat on the ground below each pool, turned with its object; a beam reaches
// forward from the object, a pool is centred on it.
void addLightPools(const std::vector<LightPool*>& pools, TextureId beam, TextureId round, const Frustum& frustum,
                   Batcher& batcher) {
    constexpr float kLift = 0.014f;   // above road paint and blobs
    constexpr float kPlaneSide = 10;  // the plane mesh's side
    for (const LightPool* pool : pools) {
        const Transform& t = pool->transform();
        const Vec3 p = t.position();
        const Vec3 facing = t.forward();
        const float yaw = std::atan2(facing.x, facing.z);
        const float reach = pool->shape == LightPoolShape::Beam ? 0.5f * pool->size.y : 0.0f;
        Mat4 model = glm::rotate(glm::translate(Mat4(1.0f), {p.x, pool->groundHeight + kLift, p.z}), yaw, kUp);
        model = glm::translate(model, {0, 0, reach});
        const Vec3 centre(model[3]);
        const float radius = 0.5f * glm::length(pool->size);
        if (!frustum.intersects(Bounds{centre, Vec3(radius, 0.05f, radius)})) continue;
        model = glm::scale(model, {pool->size.x / kPlaneSide, 1, pool->size.y / kPlaneSide});
        const Vec3 light = rgb(pool->color, std::clamp(pool->intensity, 0.0f, 1.0f));
        batcher.add(MeshKind::Plane, pool->shape == LightPoolShape::Beam ? beam : round, BatchLayer::Glow, false,
                    model, Vec4(light, 1), 1, Vec4(-1));
    }
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : keepLastFrame(world.options().devBuild), world_(world), batcher_(std::make_unique<Batcher>()) {
    const int stored = world.store().getInt(kShadowQualityKey, static_cast<int>(ShadowQuality::Mapped));
    shadowQuality = static_cast<ShadowQuality>(std::clamp(stored, 0, static_cast<int>(ShadowQuality::Mapped)));
}

// gl_ is declared after sprites_ and so is destroyed first. The batch's callbacks hold a raw
// pointer to it, so they are dropped here while it still lives.
RenderSystem::~RenderSystem() {
    // Textures made through the batch belong to the GL context that goes with us.
    sprites_.setTextureBackend({});
}

void RenderSystem::setResolution(int width, int height, bool fullscreen) {
    // pendingSize_ uses zero for "nothing pending", so only positive sizes may get past this
    // point.
    if (width <= 0 || height <= 0) {
        world_.log().errorf("screen resolution {}x{} ignored", width, height);
        return;
    }
    // With a window, render() picks up the new size by asking the window; headless, the size waits
    // for endFrame(), so one frame never sees two sizes.
    if (window_) window_->resize(width, height, fullscreen);
    else pendingSize_ = Vec2(width, height);
}

bool RenderSystem::attachWindow(Window& window) {
    std::string error;
    auto gl = GlRenderer::create(world_.log(), error);
    if (!gl) {
        world_.log().errorf("cannot draw into the window: {}", error);
        return false;
    }
    window_ = &window;
    gl_ = std::move(gl);
    GlRenderer* r = gl_.get();
    sprites_.setWhiteHandle(r->whiteTexture());
    sprites_.setTextureBackend({[r](const Picture& image) { return r->createTexture(image); },
                                [r](uint32_t texture, const Picture& image) { r->updateTexture(texture, image); },
                                [r](uint32_t texture) { r->destroyTexture(texture); }});
    screenSize_ = glm::max(window.size(), Vec2(1));
    sprites_.setScreenSize(screenSize_);
    drawnShadow_.valid = false;  // a new context has no picture yet
    return true;
}

namespace {
template <class R>
void watch(R& renderer, std::vector<R*>& watched) {
    if (renderer.seen.watched || !renderer.gameObject().watchesVisibility()) return;
    renderer.seen.watched = true;
    watched.push_back(&renderer);
}
template <class R>
void unwatch(R& renderer, std::vector<R*>& watched) {
    if (!renderer.seen.watched) return;
    renderer.seen.watched = false;
    std::erase(watched, &renderer);
}
}  // namespace

void RenderSystem::add(MeshRenderer& renderer) {
    meshRenderers_.add(renderer);
    watch(renderer, watchedMeshRenderers_);
}

void RenderSystem::remove(MeshRenderer& renderer) {
    meshRenderers_.remove(renderer);
    unwatch(renderer, watchedMeshRenderers_);
}

void RenderSystem::add(ParticleSystem& particles) {
    particleSystems_.add(particles);
    watch(particles, watchedParticleSystems_);
}

void RenderSystem::remove(ParticleSystem& particles) {
    particleSystems_.remove(particles);
    unwatch(particles, watchedParticleSystems_);
}

const std::vector<MeshRenderer*>& RenderSystem::meshRenderers() const { return meshRenderers_.items(); }
const std::vector<ParticleSystem*>& RenderSystem::particleSystems() const { return particleSystems_.items(); }

void RenderSystem::watcherAttached(GameObject& object) {
    for (auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) watch(*r, watchedMeshRenderers_);
        else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) watch(*p, watchedParticleSystems_);
    }
}

bool RenderSystem::capture(Picture& out) const { return gl_ && gl_->readPixels(out); }

void RenderSystem::animate(float dt) {
    for (ParticleSystem* ps : particleSystems_.items()) ps->simulate(dt);
}

void RenderSystem::render() {
    if (window_) {
        // A minimised window reports no pixels; one keeps every division defined.
        screenSize_ = glm::max(window_->size(), Vec2(1));
        sprites_.setScreenSize(screenSize_);
    }
    if (!drawing()) return;
    buildDrawList();
    frame_ = {};
    frame_.cameras = static_cast<int>(drawList_.passes.size());
    frame_.instances = static_cast<int>(drawList_.instances.size());
    for (const CameraPass& pass : drawList_.passes) frame_.meshDrawCalls += static_cast<int>(pass.batches.size());
    frame_.meshDrawCalls += static_cast<int>(drawList_.shadow.batches.size());
    if (!gl_) return;
    gl_->beginFrame(screenSize_, keepLastFrame);
    gl_->drawScene(drawList_, sprites_);
    frame_.litPrograms = gl_->linkedLitPrograms();
}

WorldSprites& RenderSystem::worldSprites(const Camera& camera) {
    for (CameraSprites& c : worldSprites_)
        if (c.camera == &camera) return c.sprites;
    for (CameraSprites& c : worldSprites_)
        if (!c.camera) {
            c.camera = &camera;
            return c.sprites;
        }
    worldSprites_.push_back({&camera, {}});
    return worldSprites_.back().sprites;
}

void RenderSystem::endFrame() {
    if (drawing()) sprites_.build(spriteVertices_, spriteDraws_);
    frame_.spriteDrawCalls = static_cast<int>(spriteDraws_.size());
    for (const CameraPass& pass : drawList_.passes) frame_.spriteDrawCalls += static_cast<int>(pass.sprites.draws.size());
    frame_.drawCalls = frame_.meshDrawCalls + frame_.spriteDrawCalls;
    stats_ = frame_;
    if (gl_) {
        gl_->drawSprites(spriteVertices_, spriteDraws_, sprites_);
        gl_->present();
        window_->swap();
    }
    sprites_.clear();
    // Slots keep their buffers; a camera gone since cannot be matched again.
    for (CameraSprites& c : worldSprites_) {
        c.camera = nullptr;
        c.sprites.clear();
    }
    if (pendingSize_.x > 0) {
        screenSize_ = pendingSize_;
        sprites_.setScreenSize(screenSize_);
        pendingSize_ = Vec2(0);
    }
}

void RenderSystem::buildDrawList() {
    DrawList& list = drawList_;
    list.instances.clear();

    const SceneSettings& scene = world_.sceneSettings;
    list.ambient = rgb(scene.ambientColor);
    list.fog = scene.fog;
    list.fogColor = rgb(scene.fogColor);
    list.fogStart = scene.fogStart;
    list.fogEnd = scene.fogEnd;
    list.sunDirection = euler(scene.sunEuler) * kForward;
    list.sunColor = rgb(scene.sunColor, scene.sunIntensity);
    for (const Light* light : lights_)
        if (light->type == LightType::Directional) {
            list.sunDirection = light->transform().forward();
            list.sunColor = rgb(light->color, light->intensity);
            break;
        }

    list.shadow.enabled = false;
    list.shadow.lightViewProjection = Mat4(1.0f);
    list.shadow.batches.clear();
    list.shadow.redraws.clear();
    reachedCasters_.assign(meshRenderers_.items().size(), 0);
    if (mapsShadows(list)) buildShadowPass(list);
    else drawnShadow_.valid = false;

    // Cameras by depth, equal depths in the order they were enabled (an
    // insertion sort: stable, in place, and there are a few cameras).
    sortedCameras_.clear();
    for (const Camera* camera : cameras_) {
        auto at = sortedCameras_.end();
        while (at != sortedCameras_.begin() && (*(at - 1))->depth > camera->depth) --at;
        sortedCameras_.insert(at, camera);
    }
    // Passes keep their buffers from frame to frame.
    list.passes.resize(sortedCameras_.size());
    for (size_t i = 0; i < sortedCameras_.size(); ++i) {
        CameraPass& pass = list.passes[i];
        pass.batches.clear();
        pass.pointLights.clear();
        buildPass(*sortedCameras_[i], pass);
    }
}

void RenderSystem::buildPass(const Camera& camera, CameraPass& pass) {
    pass.viewProjection = camera.viewProjectionMatrix();
    pass.position = camera.transform().position();
    pass.clearColor = camera.clearFlags != CameraClearFlags::Depth;
    pass.clear = camera.clearFlags == CameraClearFlags::Skybox ? world_.sceneSettings.skyColor : camera.backgroundColor;
    chooseLights(pass.position, pass);
    pass.sprites.clear();
    for (const CameraSprites& c : worldSprites_)
        if (c.camera == &camera) pass.sprites = c.sprites;

    const Frustum frustum = Frustum::fromViewProjection(pass.viewProjection);
    Batcher& batcher = *batcher_;
    const bool shadows = drawList_.shadow.enabled;
    const std::vector<MeshRenderer*>& renderers = meshRenderers_.items();
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        const MeshRenderer::Placement placed = r->placement();
        const Bounds box = placed.box;
        if (!frustum.intersects(box)) continue;
        const Color& c = r->color;
        const BatchLayer layer = c.a < 1 ? BatchLayer::Transparent : r->decal ? BatchLayer::Decal : BatchLayer::Opaque;
        batcher.add(r->mesh, r->mainTexture, layer, placed.mirrored,
                    r->gameObject().transform.localToWorldMatrix(), Vec4(c.r, c.g, c.b, c.a), r->emissive,
                    r->emissive >= 1 ? Vec4(-1) : lightsReaching(box, pass.pointLights),
                    shadows && r->emissive < 1 && (reachedCasters_[i] || shadowReach_.reaches(box)));
    }
    // Particles face the camera: each quad takes the camera's rotation.
    const Mat4 facing = glm::mat4_cast(camera.transform().rotation());
    for (const ParticleSystem* ps : particleSystems_.items()) {
        if (ps->particles().empty() || !frustum.intersects(ps->bounds())) continue;
        const float life = std::max(ps->lifetime, 1e-3f);
        for (const ParticleSystem::Particle& p : ps->particles()) {
            Mat4 model = glm::translate(Mat4(1.0f), p.position) * facing;
            model = glm::scale(model, Vec3(ps->size));
            const float alpha = ps->color.a * (1 - p.age / life) * particleOpacity;
            batcher.add(MeshKind::Quad, kWhiteTexture, BatchLayer::Transparent, false,
                        model, Vec4(ps->color.r, ps->color.g, ps->color.b, alpha), 1, Vec4(-1));
        }
    }
    if (shadowQuality != ShadowQuality::Off && !drawList_.shadow.enabled) {
        std::vector<MeshInstance>& blobs = blobInstances_;
        blobs.clear();
        addBlobs(blobs);
        for (const MeshInstance& blob : blobs) {
            const float reach = 0.5f * std::max(glm::length(Vec3(blob.model[0])), glm::length(Vec3(blob.model[2])));
            if (frustum.intersects(Bounds{Vec3(blob.model[3]), Vec3(reach, 0.01f, reach)}))
                batcher.add(MeshKind::Cylinder, kWhiteTexture, BatchLayer::Transparent,
                            mirrors(MeshKind::Cylinder, blob.model), blob.model, blob.color, blob.emissive, blob.lights);
        }
    }
    if (!pools_.empty() && !sunCastsShadows(drawList_.sunColor))
        addLightPools(pools_, poolTexture(LightPoolShape::Beam), poolTexture(LightPoolShape::Pool), frustum, batcher);
    batcher.flush(pass.position, drawList_.instances, pass.batches);
}

TextureId RenderSystem::poolTexture(LightPoolShape shape) {
    TextureId& id = shape == LightPoolShape::Beam ? beamTexture_ : poolTexture_;
    if (id == kWhiteTexture) id = sprites_.createTexture(shape == LightPoolShape::Beam ? beamPicture() : poolPicture());
    return id;
}


bool RenderSystem::mapsShadows(const DrawList& list) const {
    // The camera test is a precondition of buildShadowPass(), which dereferences Camera::main()
    // unchecked.
    return shadowQuality == ShadowQuality::Mapped && sunCastsShadows(list.sunColor) && Camera::main(world_);
}

// Every opaque caster inside the sun's square, grouped by mesh and winding
// only: the depth picture needs neither colour nor lamps, so a caster's
// instance carries its texels in the colour's place, for the redraws to pick
// the casters over them.
void RenderSystem::buildShadowPass(DrawList& list) {
    ShadowPass& shadow = list.shadow;
    shadow.enabled = true;
    DrawnShadow& drawn = drawnShadow_;
    const ShadowWindow window =
        fitSunShadow(*Camera::main(world_), list.sunDirection, drawn.valid ? &drawn.window : nullptr);
    shadow.lightViewProjection = window.lightViewProjection;
    const Frustum sunView = Frustum::fromViewProjection(shadow.lightViewProjection);
    shadowReach_.clear(shadow.lightViewProjection);
    const SunTexels sunTexels(shadow.lightViewProjection);
    ShadowCells& cells = shadowCells_[shadowCellsNow_];
    cells.clear(window);
    Batcher& batcher = *batcher_;
    const std::vector<MeshRenderer*>& renderers = meshRenderers_.items();
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        if (!r->castShadows || r->decal || r->color.a < 1 || r->emissive >= 1) continue;
        const MeshRenderer::Placement placed = r->placement();
        if (!sunView.intersects(placed.box)) continue;
        if (shadowReach_.addCaster(placed.box)) reachedCasters_[i] = 1;
        const ShadowTexels t = sunTexels.under(placed.box);
        const Mat4& model = r->gameObject().transform.localToWorldMatrix();
        cells.add(t, casterHash(static_cast<uint8_t>(r->mesh), placed.mirrored, model));
        batcher.add(r->mesh, kWhiteTexture, BatchLayer::Opaque, placed.mirrored, model,
                    Vec4(float(t.x0), float(t.y0), float(t.x1), float(t.y1)), 0, Vec4(-1));
    }
    cells.sumUp();
    casters_.clear();
    casterBatches_.clear();
    batcher.flush(Vec3(0), casters_, casterBatches_);

    findShadowAreas(window);
    shadow.pictureX = pictureTexel(window.x, drawn.anchorX);
    shadow.pictureY = pictureTexel(window.y, drawn.anchorY);
    // A part of the square that runs over the picture's edge is drawn as
    // the pieces on either side of it, each with the view that lands it there.
    const int seamX = kShadowMapSize - shadow.pictureX, seamY = kShadowMapSize - shadow.pictureY;
    for (const ShadowTexels& a : shadowAreas_)
        for (const bool right : {false, true})
            for (const bool top : {false, true}) {
                const ShadowTexels piece{right ? std::max(a.x0, seamX) : a.x0, top ? std::max(a.y0, seamY) : a.y0,
                                         right ? a.x1 : std::min(a.x1, seamX), top ? a.y1 : std::min(a.y1, seamY)};
                if (!piece.empty())
                    addShadowRedraw(list, piece, shadow.pictureX - (right ? kShadowMapSize : 0),
                                    shadow.pictureY - (top ? kShadowMapSize : 0));
            }
    drawn.valid = true;
    drawn.window = window;
    shadowCellsNow_ ^= 1;
}

// The parts of the square to draw again, across it: all of it when the kept
// picture cannot stand, else the strips a move uncovered and the cells that changed.
void RenderSystem::findShadowAreas(const ShadowWindow& window) {
    DrawnShadow& drawn = drawnShadow_;
    std::vector<ShadowTexels>& areas = shadowAreas_;
    areas.clear();
    const int dx = window.x - drawn.window.x, dy = window.y - drawn.window.y;
    if (!drawn.valid || drawn.window.sun != window.sun || drawn.window.depth != window.depth ||
        std::abs(dx) >= kShadowMapSize || std::abs(dy) >= kShadowMapSize) {
        areas.push_back(ShadowTexels::whole());
        // A square drawn whole starts at the picture's first texel, so one that
        // holds still (the menu) never runs over the picture's edge.
        drawn.anchorX = window.x;
        drawn.anchorY = window.y;
        return;
    }
    if (dx > 0) areas.push_back({kShadowMapSize - dx, 0, kShadowMapSize, kShadowMapSize});
    if (dx < 0) areas.push_back({0, 0, -dx, kShadowMapSize});
    if (dy > 0) areas.push_back({0, kShadowMapSize - dy, kShadowMapSize, kShadowMapSize});
    if (dy < 0) areas.push_back({0, 0, kShadowMapSize, -dy});
    shadowCells_[shadowCellsNow_].changedSince(shadowCells_[shadowCellsNow_ ^ 1], areas);
}

// The casters whose texels reach the area, by mesh as they were batched.
void RenderSystem::addShadowRedraw(DrawList& list, const ShadowTexels& area, int toPictureX, int toPictureY) {
    ShadowPass& shadow = list.shadow;
    ShadowRedraw redraw;
    redraw.texels = {area.x0 + toPictureX, area.y0 + toPictureY, area.x1 + toPictureX, area.y1 + toPictureY};
    const Vec3 shift(2.0f * toPictureX / kShadowMapSize, 2.0f * toPictureY / kShadowMapSize, 0);
    redraw.viewProjection = glm::translate(Mat4(1.0f), shift) * shadow.lightViewProjection;
    redraw.firstBatch = static_cast<uint32_t>(shadow.batches.size());
    const float x0 = float(area.x0), y0 = float(area.y0), x1 = float(area.x1), y1 = float(area.y1);
    for (const MeshBatch& batch : casterBatches_) {
        const auto first = static_cast<uint32_t>(list.instances.size());
        for (uint32_t i = batch.firstInstance, end = i + batch.instanceCount; i < end; ++i) {
            const Vec4& t = casters_[i].color;  // the caster's x0, y0, x1, y1
            if (t.x < x1 && t.y < y1 && t.z > x0 && t.w > y0) list.instances.push_back(casters_[i]);
        }
        const auto count = static_cast<uint32_t>(list.instances.size()) - first;
        if (!count) continue;
        MeshBatch part = batch;
        part.firstInstance = first;
        part.instanceCount = count;
        shadow.batches.push_back(part);
    }
    // Cleared even with no caster over it: one may have left.
    redraw.batchCount = static_cast<uint32_t>(shadow.batches.size()) - redraw.firstBatch;
    shadow.redraws.push_back(redraw);
}

// Two flat discs each, a wide faint one around a darker core, so the edge
// reads soft. They thin out as the object rises off the ground.
void RenderSystem::addBlobs(std::vector<MeshInstance>& out) const {
    constexpr float kFadeHeight = 3;   // metres above the ground where a blob is faintest
    constexpr float kLift = 0.012f;    // above road paint
    constexpr float kFlat = 0.0005f;   // half the cylinder's 2 m height, squashed
    for (const ShadowBlob* blob : blobs_) {
        const Transform& t = blob->transform();
        const Vec3 p = t.position();
        // 0 on or below the ground, 1 from three metres up. At 1.5 m rise is 0.5, so darkness 0.5
        // gives alpha 0.5 × 0.65 = 0.325, and the discs shrink to 0.85 of their size.
        const float rise = std::clamp((p.y - blob->groundHeight) / kFadeHeight, 0.0f, 1.0f);
        const float alpha = std::clamp(blob->darkness, 0.0f, 1.0f) * (1 - 0.7f * rise);
        const Vec3 facing = t.forward();
        // Only the heading is taken from the object, so the disc stays flat when the object
        // pitches or rolls.
        const float yaw = std::atan2(facing.x, facing.z);
        const Mat4 base = glm::rotate(glm::translate(Mat4(1.0f), {p.x, blob->groundHeight + kLift, p.z}), yaw, kUp);
        // The two shares add up to 1, so the core, where both discs overlap, comes close to the
        // full alpha while the rim gets under half.
        for (const auto& [grow, share] : {std::pair{1.3f, 0.45f}, std::pair{0.9f, 0.55f}}) {
            const Vec3 scale{blob->size.x * grow * (1 - 0.3f * rise), kFlat, blob->size.y * grow * (1 - 0.3f * rise)};
            out.push_back({glm::scale(base, scale), Vec4(0, 0, 0, alpha * share), 1, Vec4(-1)});
        }
    }
}

void RenderSystem::chooseLights(const Vec3& eye, CameraPass& pass) {
    std::vector<LightCandidate>& candidates = lightCandidates_;
    candidates.clear();
    for (const Light* light : lights_)
        if (light->type == LightType::Point && light->range > 0 && light->intensity > 0)
            candidates.push_back({glm::distance(eye, light->transform().position()) - light->range, light});
    const size_t n = std::min<size_t>(candidates.size(), kMaxPointLights);
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n), candidates.end(),
                      [](const LightCandidate& a, const LightCandidate& b) { return a.score < b.score; });
    for (size_t i = 0; i < n; ++i) {
        const Light& l = *candidates[i].light;
        pass.pointLights.push_back({l.transform().position(), l.range, rgb(l.color, l.intensity)});
    }
}

}  // namespace core
