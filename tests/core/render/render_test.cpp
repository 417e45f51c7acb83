#include "support/test_world.hpp"
#include "support/window_child.hpp"

#include "core/audio/audio.hpp"
#include "core/objects/game_object.hpp"
#include "core/net/image.hpp"
#include "core/render/meshes.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/render/screenshot.hpp"
#include "core/render/shadows.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/platform/window.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_rect_transform.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

class RenderTest : public ::testing::Test {
protected:
    // The camera passes alone; the sun's shadow pass has tests of its own.
    RenderTest() { renderer().shadowQuality = core::ShadowQuality::Off; }

    core::Camera* addCamera(const char* name = "Camera", core::Vec3 position = core::Vec3(0)) {
        core::GameObject* go = world->createObject(name);
        go->transform.setPosition(position);
        return go->AddComponent<core::Camera>();
    }
    core::MeshRenderer* addMesh(core::MeshKind mesh, core::Vec3 position, core::Color color = {}) {
        core::GameObject* go = world->createObject("Mesh");
        go->transform.setPosition(position);
        auto* r = go->AddComponent<core::MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
    core::Light* addLight(core::LightType type, core::Vec3 position) {
        core::GameObject* go = world->createObject("Light");
        go->transform.setPosition(position);
        auto* l = go->AddComponent<core::Light>();
        l->type = type;
        return l;
    }
    core::RenderSystem& renderer() { return world->system<core::RenderSystem>(); }

    testing_support::TestWorld world;
};

TEST_F(RenderTest, FiveHundredObjectsDrawInAFewInstancedCalls) {
    addCamera("Camera", {0, 0, -5});
    const core::MeshKind kinds[] = {core::MeshKind::Cube, core::MeshKind::Sphere, core::MeshKind::Cylinder,
                                    core::MeshKind::Capsule, core::MeshKind::Quad};
    for (int i = 0; i < 500; ++i) {
        const float hue = float(i % 17) / 17;
        addMesh(kinds[i % 5], {float(i % 10) - 5, float((i / 10) % 10) - 5, 30 + float(i / 100)}, {hue, 1 - hue, 0.5f, 1});
    }
    world->step();
    const core::RenderStats& stats = renderer().stats();
    EXPECT_EQ(stats.instances, 500);
    EXPECT_EQ(stats.meshDrawCalls, 5) << "colours ride along per instance; only meshes split draws";
    EXPECT_LE(stats.drawCalls, 50);
}

TEST_F(RenderTest, CullsWhatNoCameraSeesAndBlendsAfterOpaque) {
    addCamera();
    addMesh(core::MeshKind::Sphere, {0, 0, 10}, {1, 0, 0, 0.5f});
    addMesh(core::MeshKind::Cube, {0, 0, 10});
    addMesh(core::MeshKind::Cube, {0, 0, -10});  // behind
    world->step();
    const core::DrawList& list = renderer().drawList();
    ASSERT_EQ(list.passes.size(), 1u);
    const auto& batches = list.passes[0].batches;
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FALSE(batches[0].transparent);
    EXPECT_EQ(batches[0].instanceCount, 1u) << "the cube behind the camera is culled";
    EXPECT_TRUE(batches[1].transparent);
    EXPECT_EQ(batches[1].mesh, core::MeshKind::Sphere);
}

TEST_F(RenderTest, DisabledRenderersAndCamerasDrawNothing) {
    core::Camera* camera = addCamera();
    core::MeshRenderer* flame = addMesh(core::MeshKind::Cube, {0, 0, 10});
    flame->setEnabled(false);
    world->step();
    EXPECT_EQ(renderer().stats().instances, 0);
    flame->setEnabled(true);
    world->step();
    EXPECT_EQ(renderer().stats().instances, 1);
    camera->setEnabled(false);
    world->step();
    EXPECT_EQ(renderer().stats().cameras, 0);
    EXPECT_EQ(renderer().stats().drawCalls, 0);
}

TEST_F(RenderTest, CamerasDrawByDepthAndClearByTheirFlags) {
    world->sceneSettings.skyColor = {0.1f, 0.2f, 0.3f, 1};
    core::Camera* overlay = addCamera("Overlay");
    overlay->depth = 5;
    overlay->clearFlags = core::CameraClearFlags::Depth;
    core::Camera* solid = addCamera("Solid");
    solid->depth = -1;
    solid->clearFlags = core::CameraClearFlags::SolidColor;
    solid->backgroundColor = {1, 0, 0, 1};
    addCamera("Sky");
    world->step();
    const auto& passes = renderer().drawList().passes;
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].clear, (core::Color{1, 0, 0, 1}));
    EXPECT_EQ(passes[1].clear, world->sceneSettings.skyColor);
    EXPECT_FALSE(passes[2].clearColor);
}

TEST_F(RenderTest, MainCameraIsTheTaggedOneElseTheFirst) {
    EXPECT_EQ(core::Camera::main(*world), nullptr);
    core::Camera* first = addCamera("First");
    core::Camera* tagged = addCamera("Tagged");
    EXPECT_EQ(core::Camera::main(*world), first);
    tagged->gameObject().setTag("MainCamera");
    EXPECT_EQ(core::Camera::main(*world), tagged);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(core::Camera::main(*world), first);
}

TEST_F(RenderTest, ScreenPointsAndRaysAgree) {
    core::Camera* camera = addCamera("Camera", {0, 2, 0});
    const core::Vec2 screen = renderer().screenSize();
    ASSERT_EQ(screen, core::Vec2(576, 1024));
    const core::Vec3 centre = camera->worldToScreenPoint({0, 2, 10});
    EXPECT_NEAR(centre.x, 288, 1e-3f);
    EXPECT_NEAR(centre.y, 512, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    const core::Vec3 above = camera->worldToScreenPoint({0, 4, 10});
    EXPECT_LT(above.y, 512) << "screen y grows downwards";

    const core::Vec3 direction = camera->screenPointToDirection({100, 800});
    const core::Vec3 back = camera->worldToScreenPoint(camera->transform().position() + direction * 7.0f);
    EXPECT_NEAR(back.x, 100, 0.05f);
    EXPECT_NEAR(back.y, 800, 0.05f);
}

TEST_F(RenderTest, NearestEightPointLightsAndTheDirectionalLightWin) {
    addCamera();
    for (int i = 0; i < 10; ++i) addLight(core::LightType::Point, {0, 0, float(i) * 10});
    world->step();
    const auto& lights = renderer().drawList().passes.at(0).pointLights;
    ASSERT_EQ(lights.size(), 8u);
    for (const auto& l : lights) EXPECT_LT(l.position.z, 80) << "the two farthest are left out";
    EXPECT_NEAR(renderer().drawList().sunDirection.y, (core::euler(world->sceneSettings.sunEuler) * core::kForward).y, 1e-5f);

    core::Light* sun = addLight(core::LightType::Directional, {0, 10, 0});
    sun->transform().setRotation(core::euler(90, 0, 0));
    sun->color = {1, 0, 0, 1};
    sun->intensity = 2;
    world->step();
    EXPECT_NEAR(renderer().drawList().sunDirection.y, -1, 1e-5f);
    EXPECT_EQ(renderer().drawList().sunColor, core::Vec3(2, 0, 0));
}

TEST_F(RenderTest, MirroredClosedMeshesBatchApart) {
    addCamera();
    addMesh(core::MeshKind::Cube, {0, 0, 10});
    core::MeshRenderer* flipped = addMesh(core::MeshKind::Cube, {2, 0, 10});
    flipped->transform().setLocalScale({-1, 1, 1});
    addMesh(core::MeshKind::Cube, {-2, 0, 10})->transform().setLocalScale({-1, -1, 1});  // turned, not mirrored
    addMesh(core::MeshKind::Plane, {0, -1, 10});
    addMesh(core::MeshKind::Plane, {0, -2, 10})->transform().setLocalScale({1, 1, -1});
    world->step();
    const auto& batches = renderer().drawList().passes.at(0).batches;
    ASSERT_EQ(batches.size(), 3u);
    for (const core::MeshBatch& b : batches) {
        const bool mirroredCube = b.mesh == core::MeshKind::Cube && b.mirrored;
        EXPECT_EQ(b.instanceCount, mirroredCube ? 1u : 2u) << core::enumNames(b.mesh)[size_t(b.mesh)];
        EXPECT_FALSE(b.mesh == core::MeshKind::Plane && b.mirrored) << "both sides of a plane show anyway";
    }
    // The winding is kept with the box: unmirrored, the cube joins the others.
    flipped->transform().setLocalScale({1, 1, 1});
    world->step();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].instanceCount, 3u);
    EXPECT_FALSE(batches[0].mirrored);
}

// Within a batch the opaque instances come near to far and the blended ones
// far to near, each instance whole (its colour still beside its matrix).
TEST_F(RenderTest, InstancesOfABatchComeInDistanceOrder) {
    addCamera();
    const float depths[] = {30, 4, 17, 9, 25, 12, 6, 21, 15, 40, 2.5f, 33};
    for (float z : depths) {
        addMesh(core::MeshKind::Cube, {0, 0, z}, {z / 100, 0, 0, 1});
        addMesh(core::MeshKind::Sphere, {0, 0, z}, {z / 100, 0, 0, 0.5f});
    }
    world->step();
    const core::DrawList& list = renderer().drawList();
    const auto& batches = list.passes.at(0).batches;
    ASSERT_EQ(batches.size(), 2u);
    for (const core::MeshBatch& b : batches) {
        SCOPED_TRACE(b.transparent ? "blended" : "opaque");
        ASSERT_EQ(b.instanceCount, std::size(depths));
        float previous = b.transparent ? 1e9f : -1;
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            const core::MeshInstance& instance = list.instances[i];
            const float z = instance.model[3].z;
            EXPECT_TRUE(b.transparent ? z < previous : z > previous) << z << " after " << previous;
            EXPECT_FLOAT_EQ(instance.color.r, z / 100);
            EXPECT_FLOAT_EQ(instance.color.a, b.transparent ? 0.5f : 1);
            previous = z;
        }
    }
}

// Opaque instances at one distance keep the order they came in, frame after
// frame, so coplanar faces do not trade places in the depth test.
TEST_F(RenderTest, OpaqueInstancesAtOneDistanceKeepTheirOrder) {
    addCamera();
    for (int i = 0; i < 24; ++i) addMesh(core::MeshKind::Cube, {0, 0, i % 2 ? 10.0f : 20.0f}, {i / 100.0f, 0, 0, 1});
    for (int frame = 0; frame < 2; ++frame) {
        world->step();
        const core::DrawList& list = renderer().drawList();
        const core::MeshBatch& b = list.passes.at(0).batches.at(0);
        ASSERT_EQ(b.instanceCount, 24u);
        for (uint32_t i = 0; i < b.instanceCount; ++i)
            EXPECT_FLOAT_EQ(list.instances[b.firstInstance + i].color.r, (i < 12 ? 2 * i + 1 : 2 * (i - 12)) / 100.0f)
                << "place " << i;
    }
}

// Bounds are kept while nothing moves; moving the object, its parent or
// changing the mesh gives fresh ones, and the camera's culling follows.
TEST_F(RenderTest, KeptBoundsFollowWhatMovesThem) {
    addCamera();
    core::GameObject* carrier = world->createObject("Carrier");
    core::MeshRenderer* r = addMesh(core::MeshKind::Cube, {0, 0, 10});
    r->transform().setParent(&carrier->transform);
    const auto drawn = [&] {
        world->step();
        return renderer().stats().instances;
    };
    EXPECT_EQ(drawn(), 1);
    EXPECT_NEAR(r->bounds().center.z, 10, 1e-4f);

    r->transform().setPosition({0, 0, -10});
    EXPECT_NEAR(r->bounds().center.z, -10, 1e-4f);
    EXPECT_EQ(drawn(), 0) << "moved behind the camera";

    carrier->transform.setPosition({0, 0, 20});
    EXPECT_NEAR(r->bounds().center.z, 10, 1e-4f) << "carried along by its parent";
    EXPECT_EQ(drawn(), 1);

    EXPECT_NEAR(r->bounds().extents.y, 0.5f, 1e-4f);
    r->mesh = core::MeshKind::Capsule;
    EXPECT_NEAR(r->bounds().extents.y, 1, 1e-4f) << "a new mesh, a new box";
    carrier->transform.setLocalScale({1, 3, 1});
    EXPECT_NEAR(r->bounds().extents.y, 3, 1e-4f);
}

class ShadowTest : public RenderTest {
protected:
    ShadowTest() {
        renderer().shadowQuality = core::ShadowQuality::Mapped;
        addCamera("Camera", {0, 4, -8})->gameObject().setTag("MainCamera");
    }
    // A caster over the picture's seams is drawn once in each piece; told apart by where it stands.
    int casters() {
        const core::DrawList& list = renderer().drawList();
        std::set<std::tuple<float, float, float>> at;
        for (const core::MeshBatch& b : list.shadow.batches)
            for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
                at.insert({list.instances[i].model[3].x, list.instances[i].model[3].y, list.instances[i].model[3].z});
        return static_cast<int>(at.size());
    }
    // The square's texels that this frame draws again, from the redraws'
    // texels in the picture, which the square reads from pictureX, pictureY.
    struct Redrawn {
        std::vector<bool> picture = std::vector<bool>(size_t(core::kShadowMapSize) * core::kShadowMapSize);
        int pictureX = 0, pictureY = 0;
        int count = 0;

        bool at(int x, int y) const {
            constexpr int n = core::kShadowMapSize;
            return picture[size_t((y + pictureY) % n * n + (x + pictureX) % n)];
        }
        bool covers(const core::ShadowTexels& area) const {
            for (int y = area.y0; y < area.y1; ++y)
                for (int x = area.x0; x < area.x1; ++x)
                    if (!at(x, y)) return false;
            return true;
        }
        bool overlaps(const core::ShadowTexels& area) const {
            for (int y = area.y0; y < area.y1; ++y)
                for (int x = area.x0; x < area.x1; ++x)
                    if (at(x, y)) return true;
            return false;
        }
    };
    Redrawn redrawn() {
        world->step();
        const core::ShadowPass& shadow = renderer().drawList().shadow;
        Redrawn r;
        r.pictureX = shadow.pictureX;
        r.pictureY = shadow.pictureY;
        for (const core::ShadowRedraw& redraw : shadow.redraws) {
            const core::ShadowTexels& t = redraw.texels;
            const bool inside = t.x0 >= 0 && t.y0 >= 0 && t.x1 <= core::kShadowMapSize && t.y1 <= core::kShadowMapSize;
            EXPECT_TRUE(inside) << "the picture's own texels";
            if (!inside) continue;
            for (int y = redraw.texels.y0; y < redraw.texels.y1; ++y)
                for (int x = redraw.texels.x0; x < redraw.texels.x1; ++x) {
                    auto texel = r.picture[size_t(y * core::kShadowMapSize + x)];
                    r.count += !texel;
                    texel = true;
                }
        }
        return r;
    }
    core::ShadowTexels texels(const core::MeshRenderer* r) {
        return core::texelsUnder(renderer().drawList().shadow.lightViewProjection, r->bounds());
    }
    int blobDiscs() {
        int n = 0;
        for (const core::MeshBatch& b : renderer().drawList().passes.at(0).batches)
            if (b.mesh == core::MeshKind::Cylinder && b.transparent) n += static_cast<int>(b.instanceCount);
        return n;
    }
    core::ShadowBlob* addBlob(core::Vec3 position) {
        core::GameObject* go = world->createObject("Walker");
        go->transform.setPosition(position);
        return go->AddComponent<core::ShadowBlob>();
    }
};

// Only solid things near the camera cast: paint, glass, glow, ground slabs
// marked off and whatever lies far outside the sun's square do not.
TEST_F(ShadowTest, TheSunsPassListsTheSolidCastersNearTheCamera) {
    addMesh(core::MeshKind::Cube, {0, 0, 10});
    addMesh(core::MeshKind::Sphere, {2, 0, 12});
    addMesh(core::MeshKind::Quad, {0, -0.8f, 10})->decal = true;
    addMesh(core::MeshKind::Cube, {1, 0, 10}, {1, 1, 1, 0.5f});
    addMesh(core::MeshKind::Cube, {-1, 0, 10})->emissive = 1;
    addMesh(core::MeshKind::Cube, {0, -1, 10})->castShadows = false;
    addMesh(core::MeshKind::Cube, {0, 0, 400});
    world->step();
    const core::ShadowPass& shadow = renderer().drawList().shadow;
    EXPECT_TRUE(shadow.enabled);
    EXPECT_EQ(casters(), 2);
    for (const core::ShadowRedraw& redraw : shadow.redraws) {
        std::set<core::MeshKind> meshes;
        for (uint32_t b = redraw.firstBatch; b < redraw.firstBatch + redraw.batchCount; ++b)
            EXPECT_TRUE(meshes.insert(shadow.batches[b].mesh).second) << "one batch per mesh";
    }
    const int cameraBatches = static_cast<int>(renderer().drawList().passes.at(0).batches.size());
    EXPECT_EQ(renderer().stats().meshDrawCalls, cameraBatches + static_cast<int>(shadow.batches.size()))
        << "the shadow batches count as draws";
}

// Along a sun straight overhead a shadow falls only under its caster: what
// stands apart from every caster, or beyond the sun's square, is drawn with
// the programs that never read the picture.
TEST_F(ShadowTest, OnlyWhatACastersShadowCanReachReadsTheSunsPicture) {
    world->sceneSettings.sunEuler = {90, 0, 0};
    addMesh(core::MeshKind::Cube, {0, 0, 10});                   // the caster, shadowing itself
    addMesh(core::MeshKind::Plane, {0, -1, 10})->castShadows = false;  // the ground under it
    addMesh(core::MeshKind::Sphere, {5, 0, 14})->castShadows = false;  // apart from it
    addMesh(core::MeshKind::Capsule, {0, 0, 60});                 // beyond the square
    world->step();
    ASSERT_TRUE(renderer().drawList().shadow.enabled);
    struct Case {
        core::MeshKind mesh;
        bool shadowed;
    };
    for (const Case& c : {Case{core::MeshKind::Cube, true}, Case{core::MeshKind::Plane, true},
                          Case{core::MeshKind::Sphere, false}, Case{core::MeshKind::Capsule, false}}) {
        SCOPED_TRACE(core::enumNames(c.mesh)[size_t(c.mesh)]);
        int found = 0;
        for (const core::MeshBatch& b : renderer().drawList().passes.at(0).batches)
            if (b.mesh == c.mesh) {
                ++found;
                EXPECT_EQ(b.shadowed, c.shadowed);
            }
        EXPECT_EQ(found, 1);
    }
}

// The picture is kept while nothing in it moves (a still menu costs no depth
// pass). A caster that moves, turns, comes or goes draws again only the texels
// it left and the ones it covers now, so the still casters elsewhere are not
// drawn again; a new sun, or a picture not kept, draws it all.
TEST_F(ShadowTest, TheSunsPictureIsDrawnAgainOnlyWhereItWouldChange) {
    core::MeshRenderer* mover = addMesh(core::MeshKind::Cube, {0, 0, 10});
    core::MeshRenderer* still = addMesh(core::MeshKind::Cube, {-8, 0, 16});
    constexpr int kWhole = core::kShadowMapSize * core::kShadowMapSize;
    EXPECT_EQ(redrawn().count, kWhole) << "the first frame has no picture";
    EXPECT_EQ(redrawn().count, 0);
    const core::ShadowTexels a = texels(mover), b = texels(still);
    ASSERT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0);

    const core::ShadowTexels left = texels(mover);
    mover->transform().setPosition({0.5f, 0, 10});
    Redrawn area = redrawn();
    EXPECT_TRUE(area.covers(left) && area.covers(texels(mover))) << "where it was and where it is";
    EXPECT_FALSE(area.overlaps(texels(still))) << "the still caster stays as drawn";
    EXPECT_EQ(redrawn().count, 0);

    mover->transform().setRotation(core::euler({0, 30, 0}));
    area = redrawn();
    EXPECT_GT(area.count, 0) << "a turning caster (the garage's turntable)";
    EXPECT_FALSE(area.overlaps(texels(still)));

    core::MeshRenderer* joined = addMesh(core::MeshKind::Sphere, {2, 0, 12});
    area = redrawn();
    EXPECT_TRUE(area.covers(texels(joined))) << "a caster joined";
    EXPECT_FALSE(area.overlaps(texels(still)));
    const core::ShadowTexels gone = texels(joined);
    joined->gameObject().SetActive(false);
    area = redrawn();
    EXPECT_TRUE(area.covers(gone)) << "a caster left";
    EXPECT_FALSE(area.overlaps(texels(still)));

    world->sceneSettings.sunEuler += core::Vec3(5, 0, 0);
    EXPECT_EQ(redrawn().count, kWhole) << "a new sun";
    EXPECT_EQ(redrawn().count, 0);
    renderer().shadowQuality = core::ShadowQuality::Blob;
    world->step();
    renderer().shadowQuality = core::ShadowQuality::Mapped;
    EXPECT_EQ(redrawn().count, kWhole) << "a picture not kept through frames without one";
}

// Under a sun straight overhead the square follows the camera along the
// ground's x and z. A moved square draws only the strips it uncovered, each
// part of a strip where the picture holds it, over the picture's seam too;
// what it still covers stays as drawn. Too far a move draws it all.
TEST_F(ShadowTest, AMovedSquareDrawsOnlyTheStripsItUncovered) {
    world->sceneSettings.sunEuler = {90, 0, 0};
    core::MeshRenderer* still = addMesh(core::MeshKind::Cube, {-4, 0, 14});
    core::Transform& camera = core::Camera::main(*world)->transform();
    redrawn();
    ASSERT_EQ(redrawn().count, 0);
    constexpr float kTexel = 40.0f / core::kShadowMapSize;
    constexpr int n = core::kShadowMapSize;

    // The strip a move uncovers, across the moved square, read off where the
    // square now starts in the picture.
    const auto moveBy = [&](float x, float z) {
        const int pictureX = renderer().drawList().shadow.pictureX, pictureY = renderer().drawList().shadow.pictureY;
        camera.setPosition(camera.position() + core::Vec3(x, 0, z));
        const Redrawn area = redrawn();
        const int dx = (area.pictureX - pictureX + n + n / 2) % n - n / 2;
        const int dy = (area.pictureY - pictureY + n + n / 2) % n - n / 2;
        EXPECT_TRUE(dx == 0 || dy == 0);
        const core::ShadowTexels strip = dx > 0   ? core::ShadowTexels{n - dx, 0, n, n}
                                         : dx < 0 ? core::ShadowTexels{0, 0, -dx, n}
                                         : dy > 0 ? core::ShadowTexels{0, n - dy, n, n}
                                                  : core::ShadowTexels{0, 0, n, -dy};
        EXPECT_FALSE(strip.empty());
        EXPECT_TRUE(area.covers(strip));
        EXPECT_EQ(area.count, (strip.x1 - strip.x0) * (strip.y1 - strip.y0)) << "and nothing else";
        EXPECT_FALSE(area.overlaps(texels(still)));
        EXPECT_EQ(redrawn().count, 0) << "then it stands";
    };
    struct Case {
        const char* what;
        float x, z;  // texels
    };
    for (const Case& c : {Case{"one side", 5.5f, 0}, Case{"the other", -9.5f, 0}, Case{"along the road", 0, 20.5f},
                          Case{"back", 0, -3.5f}}) {
        SCOPED_TRACE(c.what);
        moveBy(c.x * kTexel, c.z * kTexel);
    }
    // Over the seam, one way or the other, whichever is nearer.
    const int pictureX = renderer().drawList().shadow.pictureX;
    const float over = pictureX + 5 < n ? -(pictureX + 5.5f) : n - pictureX + 5.5f;
    {
        SCOPED_TRACE("over the picture's seam");
        moveBy(over * kTexel, 0);
    }

    camera.setPosition(camera.position() + core::Vec3(45, 0, 0));
    EXPECT_EQ(redrawn().count, n * n) << "a square moved past itself";
}

// Mapped shadows need a sun that shows; at night, or turned down, moving
// things get a blob each (two discs) and the depth pass is skipped; off is off.
TEST_F(ShadowTest, AWeakSunOrALowerSettingDrawsBlobsInstead) {
    addMesh(core::MeshKind::Cube, {0, 0, 10});
    addBlob({0, -0.4f, 10});
    struct Case {
        const char* what;
        core::ShadowQuality quality;
        float sunIntensity;
        bool mapped;
        int discs;
    };
    for (const Case& c : {Case{"day, mapped", core::ShadowQuality::Mapped, 1, true, 0},
                          Case{"night, mapped", core::ShadowQuality::Mapped, 0.2f, false, 2},
                          Case{"day, blobs", core::ShadowQuality::Blob, 1, false, 2},
                          Case{"day, off", core::ShadowQuality::Off, 1, false, 0}}) {
        SCOPED_TRACE(c.what);
        renderer().shadowQuality = c.quality;
        world->sceneSettings.sunIntensity = c.sunIntensity;
        world->step();
        EXPECT_EQ(renderer().drawList().shadow.enabled, c.mapped);
        EXPECT_EQ(blobDiscs(), c.discs);
    }
}

// A blob lies on the ground under its object and fades as the object leaps.
TEST_F(ShadowTest, ABlobStaysOnTheGroundAndFadesWithHeight) {
    renderer().shadowQuality = core::ShadowQuality::Blob;
    core::ShadowBlob* blob = addBlob({1, -0.4f, 10});
    blob->groundHeight = -0.8f;
    auto darkest = [&] {
        world->step();
        float alpha = 0, y = 0;
        const core::DrawList& list = renderer().drawList();
        for (const core::MeshBatch& b : list.passes.at(0).batches)
            if (b.mesh == core::MeshKind::Cylinder)
                for (uint32_t i = 0; i < b.instanceCount; ++i) {
                    const core::MeshInstance& disc = list.instances.at(b.firstInstance + i);
                    alpha = std::max(alpha, disc.color.a);
                    y = disc.model[3].y;
                    EXPECT_NEAR(disc.model[3].x, 1, 1e-4f);
                }
        return std::pair{alpha, y};
    };
    const auto [standing, standingY] = darkest();
    blob->transform().setPosition({1, 2, 10});
    const auto [leaping, leapingY] = darkest();
    EXPECT_NEAR(standingY, -0.8f, 0.02f);
    EXPECT_FLOAT_EQ(leapingY, standingY);
    EXPECT_GT(standing, 0);
    EXPECT_LT(leaping, standing * 0.8f);
}

TEST_F(RenderTest, EachInstanceListsTheLightsThatReachIt) {
    addCamera();
    core::Light* lamp = addLight(core::LightType::Point, {0, 3, 10});
    lamp->range = 4;
    addMesh(core::MeshKind::Cube, {0, 0, 10});                  // 3 below the lamp
    addMesh(core::MeshKind::Cube, {0, 0, 30});                  // far from it
    addMesh(core::MeshKind::Sphere, {0, 0, 40});                // far from it
    addMesh(core::MeshKind::Capsule, {0, 2, 10})->emissive = 1;  // glows by itself
    world->step();
    const auto& list = renderer().drawList();
    ASSERT_EQ(list.instances.size(), 4u);
    const auto& batches = list.passes.at(0).batches;
    ASSERT_EQ(batches.size(), 4u) << "the lamp-lit cube is drawn apart from the other";
    for (const core::MeshBatch& b : batches) {
        ASSERT_EQ(b.instanceCount, 1u);
        const core::MeshInstance& instance = list.instances.at(b.firstInstance);
        const bool underTheLamp = b.mesh == core::MeshKind::Cube && instance.model[3].z < 20;
        EXPECT_EQ(instance.lights, underTheLamp ? core::Vec4(0, -1, -1, -1) : core::Vec4(-1))
            << core::enumNames(b.mesh)[size_t(b.mesh)];
        EXPECT_EQ(b.pointLit, underTheLamp) << core::enumNames(b.mesh)[size_t(b.mesh)];
    }
}

// A batch is one mesh, texture and shading: a second renderer that differs
// from a plain cube in any one of them is drawn apart, and the batch says how.
TEST_F(RenderTest, EachPartOfABatchsKeySplitsItAndIsKept) {
    struct Case {
        const char* name;
        std::function<void(core::MeshRenderer&)> change;
        core::MeshBatch expected;  // the changed renderer's batch
    };
    const core::MeshBatch plain{};
    const auto with = [&](auto set) {
        core::MeshBatch b = plain;
        set(b);
        return b;
    };
    const Case cases[] = {
        {"the same", [](core::MeshRenderer&) {}, plain},
        {"mesh", [](core::MeshRenderer& r) { r.mesh = core::MeshKind::Sphere; },
         with([](core::MeshBatch& b) { b.mesh = core::MeshKind::Sphere; })},
        {"texture", [](core::MeshRenderer& r) { r.mainTexture = 0x12345678; },
         with([](core::MeshBatch& b) { b.texture = 0x12345678; })},
        {"blended", [](core::MeshRenderer& r) { r.color.a = 0.5f; },
         with([](core::MeshBatch& b) { b.transparent = true; })},
        {"decal", [](core::MeshRenderer& r) { r.decal = true; }, with([](core::MeshBatch& b) { b.decal = true; })},
        {"mirrored", [](core::MeshRenderer& r) { r.transform().setLocalScale({-1, 1, 1}); },
         with([](core::MeshBatch& b) { b.mirrored = true; })},
        {"lamp-lit", [](core::MeshRenderer& r) { r.transform().setPosition({0, 0, 30}); },
         with([](core::MeshBatch& b) { b.pointLit = true; })},
    };
    addCamera();
    addLight(core::LightType::Point, {0, 2, 30})->range = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MeshRenderer* first = addMesh(core::MeshKind::Cube, {0, 0, 10});
        core::MeshRenderer* second = addMesh(core::MeshKind::Cube, {0, 0, 12});
        c.change(*second);
        world->step();
        first->gameObject().SetActive(false);
        second->gameObject().SetActive(false);
        const auto& batches = renderer().drawList().passes.at(0).batches;
        const bool apart = c.name != std::string_view("the same");
        ASSERT_EQ(batches.size(), apart ? 2u : 1u);
        const core::MeshBatch& b = batches.back();
        EXPECT_EQ(b.mesh, c.expected.mesh);
        EXPECT_EQ(b.texture, c.expected.texture);
        EXPECT_EQ(b.transparent, c.expected.transparent);
        EXPECT_EQ(b.decal, c.expected.decal);
        EXPECT_EQ(b.mirrored, c.expected.mirrored);
        EXPECT_EQ(b.pointLit, c.expected.pointLit);
        EXPECT_EQ(b.instanceCount, apart ? 1u : 2u);
    }
}

TEST_F(RenderTest, HeadlessResolutionChangesAtTheEndOfTheFrame) {
    renderer().setResolution(640, 1136, false);
    EXPECT_EQ(renderer().screenSize(), core::Vec2(576, 1024)) << "the frame that asks still reports the old size";
    world->step();
    EXPECT_EQ(renderer().screenSize(), core::Vec2(640, 1136));
    EXPECT_EQ(core::spriteBatch(*world).screenSize(), core::Vec2(640, 1136));
    renderer().setResolution(0, 100, false);
    world->step();
    EXPECT_EQ(renderer().screenSize(), core::Vec2(640, 1136));
    EXPECT_TRUE(world.capture->contains("screen resolution 0x100 ignored"));
}

// ---- Particles ---------------------------------------------------------------

class ParticleTest : public RenderTest {
protected:
    core::ParticleSystem* addParticles() {
        core::GameObject* go = world->createObject("Effect");
        go->SetActive(false);
        auto* ps = go->AddComponent<core::ParticleSystem>();
        ps->rate = 30;
        ps->lifetime = 0.5f;
        return ps;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateAndParticlesDieOfAge) {
    core::ParticleSystem* ps = addParticles();
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    world->stepSeconds(0.4);
    EXPECT_NEAR(double(ps->particleCount()), 12, 1.0);
    world->stepSeconds(1.0);
    EXPECT_NEAR(double(ps->particleCount()), 15, 1.0) << "a steady state of rate × lifetime";
}

TEST_F(ParticleTest, TheEmissionSwitchAndStop) {
    core::ParticleSystem* ps = addParticles();
    ps->emissionEnabled = false;
    ps->gameObject().SetActive(true);
    world->stepSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying()) << "playing, just not emitting";

    ps->enableEmission(true);
    world->stepSeconds(0.3);
    EXPECT_GT(ps->particleCount(), 0u);
    ps->enableEmission(false);
    world->stepSeconds(0.6);
    EXPECT_EQ(ps->particleCount(), 0u) << "the last ones lived out their lifetime";

    ps->enableEmission(true);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    world->stepSeconds(0.3);
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, PlayBurstsUpToTheCapAndPausedTimeFreezesThem) {
    core::ParticleSystem* ps = addParticles();
    ps->playOnAwake = false;
    ps->burst = 50;
    ps->maxParticles = 40;
    ps->rate = 0;
    ps->gameObject().SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 40u);
    world->time.timeScale = 0;
    world->stepSeconds(2);
    EXPECT_EQ(ps->particleCount(), 40u);
    world->time.timeScale = 1;
    world->stepSeconds(0.6);
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, ParticlesFlyAlongTheEmittersForwardAndFall) {
    core::ParticleSystem* ps = addParticles();
    ps->spread = 0;
    ps->speed = 2;
    ps->gravity = 1;
    ps->gameObject().transform.setRotation(core::euler(-90, 0, 0));  // +z turned to point up
    ps->gameObject().SetActive(true);
    world->stepSeconds(0.1);
    ASSERT_GT(ps->particleCount(), 0u);
    const auto& p = ps->particles().front();
    EXPECT_GT(p.position.y, 0);
    EXPECT_NEAR(p.position.x, 0, 1e-4f);
    EXPECT_LT(p.velocity.y, 2) << "gravity slows the climb";
}

TEST_F(ParticleTest, DrawnAsBlendedCameraFacingQuads) {
    addCamera();
    core::ParticleSystem* ps = addParticles();
    ps->gameObject().transform.setPosition({0, 0, 10});
    ps->gameObject().SetActive(true);
    world->stepSeconds(0.3);
    const auto& batches = renderer().drawList().passes.at(0).batches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].mesh, core::MeshKind::Quad);
    EXPECT_TRUE(batches[0].transparent);
    EXPECT_EQ(batches[0].instanceCount, ps->particleCount());
}

// ---- Meshes ------------------------------------------------------------------

TEST(MeshesTest, PrimitivesHaveTheUsualSizesAndOutwardFaces) {
    struct Case {
        core::MeshKind kind;
        core::Vec3 max;
    } cases[] = {
        {core::MeshKind::Cube, {0.5f, 0.5f, 0.5f}},     {core::MeshKind::Sphere, {0.5f, 0.5f, 0.5f}},
        {core::MeshKind::Cylinder, {0.5f, 1, 0.5f}},    {core::MeshKind::Capsule, {0.5f, 1, 0.5f}},
        {core::MeshKind::Plane, {5, 0, 5}},             {core::MeshKind::Quad, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        const char* name = core::enumNames(c.kind)[size_t(c.kind)].data();
        const core::MeshData& mesh = core::meshData(c.kind);
        ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
        EXPECT_LT(mesh.vertices.size(), mesh.indices.size()) << name << ": flat quads share their corners";
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(mesh.boundsMax[a], c.max[a], 1e-4f) << name;
            EXPECT_NEAR(mesh.boundsMin[a], -c.max[a], 1e-4f) << name;
        }
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const core::MeshVertex& v0 = mesh.vertices.at(mesh.indices[i]);
            const core::Vec3 centre = (v0.position + mesh.vertices.at(mesh.indices[i + 1]).position +
                                       mesh.vertices.at(mesh.indices[i + 2]).position) / 3.0f;
            EXPECT_NEAR(glm::length(v0.normal), 1, 1e-4f) << name;
            // Seen from the side the normal faces, the corners run clockwise:
            // the renderer skips the faces that run the other way.
            const core::Vec3 wound = glm::cross(mesh.vertices.at(mesh.indices[i + 1]).position - v0.position,
                                                mesh.vertices.at(mesh.indices[i + 2]).position - v0.position);
            EXPECT_GT(glm::dot(wound, v0.normal), 0) << name << " face " << i / 3 << " is wound the wrong way";
            if (c.kind == core::MeshKind::Plane) EXPECT_EQ(v0.normal, core::Vec3(0, 1, 0));
            else if (c.kind == core::MeshKind::Quad) EXPECT_EQ(v0.normal, core::Vec3(0, 0, -1));
            else EXPECT_GT(glm::dot(v0.normal, centre), 0) << name << " face " << i / 3 << " points inwards";
        }
    }
}

// ---- Sprite batch ------------------------------------------------------------

TEST(SpriteBatchTest, LayersSortByOrderAndNeighboursOfOneTextureMerge) {
    core::SpriteBatch batch;
    const core::Picture picture{2, 2, std::vector<uint8_t>(16, 255)};
    const core::TextureId atlas = batch.createTexture(picture);
    const core::TextureId photo = batch.createTexture(picture);
    ASSERT_NE(atlas, photo);
    EXPECT_EQ(batch.textureSize(atlas), core::Vec2(2, 2));

    batch.begin(10);  // drawn last
    batch.quad({0, 0, 10, 10}, core::kFullUv, {}, atlas);
    batch.end();
    batch.begin(0);
    batch.quad({0, 0, 10, 10}, core::kFullUv, {}, atlas);
    batch.quad({0, 0, 10, 10}, core::kFullUv, {}, atlas);
    batch.quad({0, 0, 10, 10}, core::kFullUv, {}, photo);
    batch.end();
    batch.quad({5, 5, 1, 1}, core::kFullUv, {1, 1, 1, 0}, atlas);  // fully transparent: skipped
    batch.quad({5, 5, 1, 1}, core::kFullUv, {}, photo);             // loose: layer 0, after the one above

    std::vector<core::SpriteVertex> vertices;
    std::vector<core::SpriteDraw> draws;
    batch.build(vertices, draws);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, atlas);
    EXPECT_EQ(draws[0].vertexCount, 12u);
    EXPECT_EQ(draws[1].texture, photo);
    EXPECT_EQ(draws[1].vertexCount, 12u) << "the loose quad joins the photo run";
    EXPECT_EQ(draws[2].texture, atlas);
    EXPECT_EQ(vertices.size(), 30u);
    EXPECT_EQ(vertices[0].position, core::Vec2(0, 0));
    EXPECT_EQ(vertices[2].position, core::Vec2(10, 10));
    EXPECT_EQ(vertices[2].uv, core::Vec2(1, 1));

    EXPECT_EQ(batch.drawCalls(), 0) << "counts move over when the frame ends";
    batch.clear();
    EXPECT_EQ(batch.drawCalls(), 3);
    EXPECT_EQ(batch.quadCount(), 5);
}

TEST(SpriteBatchTest, DestroyedTexturesDrawWhiteAndTheirSlotIsReused) {
    core::SpriteBatch batch;
    const core::Picture picture{1, 1, {0, 0, 0, 255}};
    const core::TextureId first = batch.createTexture(picture);
    batch.destroyTexture(first);
    batch.destroyTexture(core::kWhiteTexture);  // ignored
    EXPECT_EQ(batch.textureSize(first), core::Vec2(0));
    batch.quad({0, 0, 1, 1}, core::kFullUv, {}, first);
    std::vector<core::SpriteVertex> vertices;
    std::vector<core::SpriteDraw> draws;
    batch.build(vertices, draws);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, core::kWhiteTexture);
    EXPECT_EQ(batch.createTexture(picture), first);
    EXPECT_EQ(batch.createTexture(core::Picture{}), core::kWhiteTexture);
}

TEST(ScreenshotTest, EnlargeRepeatsEachPixel) {
    const core::Picture picture{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    const core::Picture big = core::enlarge(picture, 2);
    ASSERT_EQ(big.width, 4);
    ASSERT_EQ(big.height, 2);
    const std::vector<uint8_t> row{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8};
    EXPECT_EQ(std::vector<uint8_t>(big.pixels.begin(), big.pixels.begin() + 16), row);
    EXPECT_EQ(std::vector<uint8_t>(big.pixels.begin() + 16, big.pixels.end()), row);
}

TEST(ScreenshotTest, HeadlessHasNothingToCapture) {
    testing_support::TestWorld world;
    std::string error;
    EXPECT_FALSE(core::captureScreenshot(*world, ::testing::TempDir() + "never.png", 1, error));
    EXPECT_EQ(error, "no window to capture");
}

TEST(SandboxScene, LoadsHeadlessWithItsCameraEffectsSoundAndButton) {
    testing_support::TestWorld world;
    core::ScriptedInput script;
    world->input.setSource(&script);
    ASSERT_TRUE(world->loadSceneNow("sandbox"));
    // The button sits at the bottom centre of the screen.
    script.tap(10, {288, 925}, 12);
    world->stepFrames(30);
    EXPECT_TRUE(world.capture->contains("button pressed: HonkButton"));
    auto* hum = world->Find("EngineHum");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->GetComponent<core::AudioSource>()->isPlaying());
    EXPECT_NE(core::Camera::main(*world), nullptr);
    auto& renderer = world->system<core::RenderSystem>();
    EXPECT_FALSE(renderer.particleSystems().empty());
    EXPECT_GT(renderer.particleSystems().front()->particleCount(), 0u);
    EXPECT_GT(renderer.stats().instances, 20);
    EXPECT_LE(renderer.stats().drawCalls, 50);
}

// ---- Drawing into a window ---------------------------------------------------

std::string colourAt(const core::Picture& picture, core::Vec3 screenPoint, core::Color expected) {
    const int x = int(screenPoint.x), y = int(screenPoint.y);
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return "off the picture";
    const uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
    const float want[3] = {expected.r, expected.g, expected.b};
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(std::lround(want[c] * 255))) > 3)
            return fmt::format("({}, {}) is {} {} {}, not {} {} {}", x, y, p[0], p[1], p[2], want[0] * 255, want[1] * 255,
                               want[2] * 255);
    return {};
}

// Light comes from behind the camera, so faces towards it show their full
// colour and faces away a fifth of it: a wrong winding shows the dark insides.
// A lamp in front of one cube brightens it.
TEST(WindowRender, OutsidesTexturesAndFogReachTheScreenWithAndWithoutTheKeptFrame) {
    testing_support::inWindowChild([](core::World& world, core::RenderSystem& renderer) -> std::string {
        world.sceneSettings.skyColor = {0, 0, 1, 1};
        world.sceneSettings.ambientColor = {0.2f, 0.2f, 0.2f, 1};
        world.sceneSettings.sunEuler = core::Vec3(0);  // travelling along +z, away from the camera
        world.sceneSettings.sunColor = {0.8f, 0.8f, 0.8f, 1};
        world.sceneSettings.sunIntensity = 1;
        world.sceneSettings.fog = true;
        world.sceneSettings.fogColor = {0.5f, 0.5f, 0.5f, 1};
        world.sceneSettings.fogStart = 20;
        world.sceneSettings.fogEnd = 40;
        core::Camera* camera = world.createObject("Camera")->AddComponent<core::Camera>();
        auto add = [&world](core::MeshKind mesh, core::Vec3 at, core::Vec3 scale, core::Color color) {
            core::GameObject* go = world.createObject("Mesh");
            go->transform.setPosition(at);
            go->transform.setLocalScale(scale);
            auto* r = go->AddComponent<core::MeshRenderer>();
            r->mesh = mesh;
            r->color = color;
            return r;
        };
        const core::Color red{0.8f, 0.2f, 0.1f, 1}, green{0.1f, 0.7f, 0.3f, 1};
        add(core::MeshKind::Cube, {-1, 0, 6}, core::Vec3(1), red);
        add(core::MeshKind::Cube, {1, 0, 6}, {-1, 1, 1}, green);  // mirrored
        add(core::MeshKind::Cube, {0, 25, 80}, core::Vec3(12), red);  // beyond the fog
        const core::Color grey{0.4f, 0.4f, 0.4f, 1};
        const core::Vec3 lampLit{1.5f, -3.5f, 12};
        add(core::MeshKind::Cube, lampLit, core::Vec3(1), grey);
        core::GameObject* lamp = world.createObject("Lamp");
        lamp->transform.setPosition(lampLit - core::Vec3(0, 0, 1.5f));
        auto* light = lamp->AddComponent<core::Light>();
        light->range = 2.5f;
        light->intensity = 3;
        core::MeshRenderer* sign = add(core::MeshKind::Quad, {0, -1.5f, 6}, core::Vec3(1), {1, 1, 1, 1});
        sign->mainTexture = renderer.sprites().createTexture({1, 1, {40, 200, 120, 255}});
        const core::Color signColour{40 / 255.0f, 200 / 255.0f, 120 / 255.0f, 1};

        for (bool kept : {false, true}) {
            renderer.keepLastFrame = kept;
            world.step();
            core::Picture frame;
            if (!renderer.capture(frame)) return "nothing captured";
            const std::string mode = kept ? "kept frame: " : "window: ";
            struct Probe {
                core::Vec3 at;
                core::Color colour;
            } probes[] = {{{-1, 0, 6}, red},
                          {{1, 0, 6}, green},
                          {{0, 25, 80}, world.sceneSettings.fogColor},
                          {{0, -1.5f, 6}, signColour},
                          {{0, 0, 6}, world.sceneSettings.skyColor}};
            for (const Probe& probe : probes)
                if (std::string wrong = colourAt(frame, camera->worldToScreenPoint(probe.at), probe.colour); !wrong.empty())
                    return mode + wrong;
            const core::Vec3 lit = camera->worldToScreenPoint(lampLit);
            const uint8_t* p = &frame.pixels[(size_t(lit.y) * size_t(frame.width) + size_t(lit.x)) * 4];
            if (p[0] < grey.r * 255 + 20) return mode + fmt::format("the lamp adds nothing: {} against {}", p[0], grey.r * 255);
        }
        return {};
    });
}

// A lit program is linked when a batch first needs it, and every program,
// linked in an earlier frame or in this one, draws with this frame's camera.
TEST(WindowRender, LitProgramsAreLinkedWhenFirstNeededAndFollowTheCamera) {
    testing_support::inWindowChild([](core::World& world, core::RenderSystem& renderer) -> std::string {
        renderer.shadowQuality = core::ShadowQuality::Off;
        world.sceneSettings.skyColor = {0, 0, 1, 1};
        world.sceneSettings.ambientColor = {1, 1, 1, 1};
        world.sceneSettings.sunIntensity = 0;
        core::GameObject* eye = world.createObject("Camera");
        core::Camera* camera = eye->AddComponent<core::Camera>();
        auto add = [&world](core::MeshKind mesh, core::Vec3 at, core::Color color) {
            core::GameObject* go = world.createObject("Mesh");
            go->transform.setPosition(at);
            auto* r = go->AddComponent<core::MeshRenderer>();
            r->mesh = mesh;
            r->color = color;
            return r;
        };
        const core::Color red{0.8f, 0.2f, 0.1f, 1};
        const core::Vec3 cube{-1, 0, 6}, sign{1, 0, 6};
        add(core::MeshKind::Cube, cube, red);
        world.step();
        if (int linked = renderer.stats().litPrograms; linked != 1)
            return fmt::format("plain cubes alone linked {} lit programs", linked);

        eye->transform.setPosition({0, 1.2f, 0});
        core::MeshRenderer* quad = add(core::MeshKind::Quad, sign, {1, 1, 1, 1});
        quad->mainTexture = renderer.sprites().createTexture({1, 1, {40, 200, 120, 255}});
        world.step();
        if (int linked = renderer.stats().litPrograms; linked != 2)
            return fmt::format("a textured quad joining made {} lit programs, not 2", linked);
        core::Picture frame;
        if (!renderer.capture(frame)) return "nothing captured";
        for (const auto& [at, colour] : {std::pair{cube, red}, std::pair{sign, core::Color{40 / 255.0f, 200 / 255.0f, 120 / 255.0f, 1}},
                                         std::pair{core::Vec3{0, 0, 6}, world.sceneSettings.skyColor}})
            if (std::string wrong = colourAt(frame, camera->worldToScreenPoint(at), colour); !wrong.empty())
                return "after the camera moved: " + wrong;
        return {};
    });
}

// A program read back from the cache draws as the linked one did and is not
// linked again; one the driver refuses (damaged, or another driver's) is
// linked and kept beside it, and read from there next time.
TEST(WindowRender, KeptProgramsDrawAsLinkedOnesAndRefusedOnesAreKeptBeside) {
    testing_support::inChildWithWindow([](core::Window& window) -> std::string {
        char pattern[] = "/tmp/dm-kept-XXXXXX";
        if (!mkdtemp(pattern)) return "no temporary folder";
        setenv("XDG_CACHE_HOME", pattern, 1);
        const std::filesystem::path folder = std::filesystem::path(pattern) / "dead-mile" / "programs";
        auto drawCube = [&window]() -> std::string {
            testing_support::TestWorld world;
            auto& renderer = world->system<core::RenderSystem>();
            if (!renderer.attachWindow(window)) return "no GL renderer";
            world->sceneSettings.ambientColor = {1, 1, 1, 1};
            world->sceneSettings.sunIntensity = 0;
            core::Camera* camera = world->createObject("Camera")->AddComponent<core::Camera>();
            core::GameObject* cube = world->createObject("Cube");
            cube->transform.setPosition({0, 0, 6});
            auto* r = cube->AddComponent<core::MeshRenderer>();
            r->mesh = core::MeshKind::Cube;
            r->color = {0.8f, 0.2f, 0.1f, 1};
            world->step();
            core::Picture frame;
            if (!renderer.capture(frame)) return "nothing captured";
            return colourAt(frame, camera->worldToScreenPoint({0, 0, 6}), r->color);
        };
        // Each kept file's bytes and inode: the cache writes a new file and renames it into place.
        auto kept = [&folder] {
            std::map<std::string, std::pair<std::string, ino_t>> files;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                struct stat info {};
                stat(entry.path().c_str(), &info);
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path()] = {{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, info.st_ino};
            }
            return files;
        };
        if (std::string wrong = drawCube(); !wrong.empty()) return "linked: " + wrong;
        const auto linked = kept();
        if (linked.size() < 2) return fmt::format("{} programs kept", linked.size());
        if (std::string wrong = drawCube(); !wrong.empty()) return "read back: " + wrong;
        if (kept() != linked) return "good kept programs were linked again";
        for (const auto& [path, file] : linked) {
            std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(-1, std::ios::end);
            out.put(static_cast<char>(file.first.back() ^ 0x5a));
        }
        if (std::string wrong = drawCube(); !wrong.empty()) return "after the damage: " + wrong;
        const auto beside = kept();
        if (beside.size() != 2 * linked.size())
            return fmt::format("{} files after {} programs were refused, not twice as many", beside.size(), linked.size());
        if (std::string wrong = drawCube(); !wrong.empty()) return "read back from beside: " + wrong;
        if (kept() != beside) return "programs kept beside the refused ones were linked again";
        std::filesystem::remove_all(pattern);
        return {};
    });
}

// Texts standing in the scene are drawn in their camera's 3D pass: a nearer
// mesh hides one, a screen panel and a panel mesh of a later camera (the bike
// HUD's) cover others, and a text of that later camera shows on its panel.
TEST(WindowRender, SceneTextsHideBehindNearerMeshesAndUnderPanels) {
    testing_support::inWindowChild([](core::World& world, core::RenderSystem& renderer) -> std::string {
        renderer.shadowQuality = core::ShadowQuality::Off;
        world.sceneSettings.skyColor = {0, 0, 1, 1};
        core::GameObject* eye = world.createObject("Main");
        eye->setTag("MainCamera");
        core::Camera* camera = eye->AddComponent<core::Camera>();
        core::GameObject* hudEye = world.createObject("Hud camera");
        hudEye->transform.setPosition({100, 0, 0});
        core::Camera* hudCamera = hudEye->AddComponent<core::Camera>();
        hudCamera->depth = 1;
        hudCamera->clearFlags = core::CameraClearFlags::Depth;
        auto box = [&world](core::Vec3 at, core::Vec3 scale, core::Color color) {
            core::GameObject* go = world.createObject("Box");
            go->transform.setPosition(at);
            go->transform.setLocalScale(scale);
            auto* r = go->AddComponent<core::MeshRenderer>();
            r->color = color;
            r->emissive = 1;
        };
        auto text = [&world](const char* words, core::Vec3 at, core::Camera* own = nullptr) {
            core::GameObject* go = world.createObject(words);
            go->transform.setPosition(at);
            auto* t = go->AddComponent<core::TextMesh>();
            t->text = words;
            t->camera = own;
        };
        const core::Vec3 seen{0, 4, 10}, behindBox{0, 1.5f, 10}, underCanvas{0, -1.5f, 10}, underHud{-1.5f, -4, 10};
        const core::Vec3 onHud{100.9f, -2.3f, 5.7f};
        text("SEEN", seen);
        text("HID", behindBox);
        box({0, 0.9f, 6}, {2.5f, 1.2f, 0.2f}, {0.8f, 0.1f, 0.1f, 1});
        text("HID", underCanvas);
        text("HID", underHud);
        box({100, -2.4f, 6}, {3.6f, 1.2f, 0.2f}, {0.1f, 0.1f, 0.2f, 1});
        text("TOP", onHud, hudCamera);
        core::GameObject* canvas = world.createObject("Canvas");
        canvas->AddComponent<core::Canvas>();
        core::GameObject* panel = world.createObject("Panel");
        panel->transform.setParent(&canvas->transform, false);
        auto* rt = panel->AddComponent<core::RectTransform>();
        rt->anchorMin = {0, 0.28f};
        rt->anchorMax = {1, 0.47f};
        rt->sizeDelta = core::Vec2(0);
        panel->AddComponent<core::Image>()->color = {0.1f, 0.6f, 0.2f, 1};

        world.step();
        world.step();
        core::Picture frame;
        if (!renderer.capture(frame)) return "nothing captured";
        // Near-white pixels around a text's middle, half a line tall and a little wider than three letters.
        auto whiteAround = [&frame](const core::Camera& seenBy, core::Vec3 at) {
            const core::Vec3 a = seenBy.worldToScreenPoint(at + core::Vec3(-0.8f, 0.4f, 0));
            const core::Vec3 b = seenBy.worldToScreenPoint(at + core::Vec3(0.8f, -0.4f, 0));
            int white = 0;
            for (int y = std::max(0, int(std::min(a.y, b.y))); y < std::min(frame.height, int(std::max(a.y, b.y))); ++y)
                for (int x = std::max(0, int(std::min(a.x, b.x))); x < std::min(frame.width, int(std::max(a.x, b.x))); ++x) {
                    const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
                    white += p[0] > 200 && p[1] > 200 && p[2] > 200;
                }
            return white;
        };
        if (whiteAround(*camera, seen) < 20) return "the text in the open does not show";
        if (whiteAround(*hudCamera, onHud) < 20) return "the HUD camera's text does not show on its panel";
        const struct {
            core::Vec3 at;
            const char* cover;
        } hidden[] = {{behindBox, "a nearer box"}, {underCanvas, "a screen panel"}, {underHud, "the HUD camera's panel"}};
        for (const auto& h : hidden)
            if (int white = whiteAround(*camera, h.at); white > 0)
                return fmt::format("{} white pixels of a text show through {}", white, h.cover);
        return {};
    });
}

// The window itself: run the game under a display and look at the picture.
TEST(WindowCapture, SandboxFrameIsNotBlank) {
    const bool haveDisplay = std::getenv("DISPLAY") != nullptr;
    const bool haveXvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    if (!haveDisplay && !haveXvfb) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string out = ::testing::TempDir() + "sandbox_capture.png";
    std::remove(out.c_str());
    // Mesa's driver and D-Bus keep a few allocations past exit; that is not ours to check here.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 ";
    if (!haveDisplay) command += "xvfb-run -a ";
    command += std::string(DM_TEST_BINARY_DIR) + "/dead-mile --scene sandbox --frames 30 --store :memory: --capture " +
               out + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream file(out, std::ios::binary);
    ASSERT_TRUE(file) << "no picture at " << out;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    core::Picture picture;
    std::string error;
    ASSERT_TRUE(core::decodeImage(bytes, picture, error)) << error;
    EXPECT_EQ(picture.width, 576);
    EXPECT_EQ(picture.height, 1024);
    double sum = 0, sumSquares = 0;
    const size_t n = picture.pixels.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        const double luma = 0.3 * picture.pixels[i * 4] + 0.59 * picture.pixels[i * 4 + 1] + 0.11 * picture.pixels[i * 4 + 2];
        sum += luma;
        sumSquares += luma * luma;
    }
    const double variance = sumSquares / double(n) - (sum / double(n)) * (sum / double(n));
    EXPECT_GT(variance, 100.0) << "a blank or single-colour frame";
}

}  // namespace
