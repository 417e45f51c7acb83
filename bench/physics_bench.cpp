// One fixed physics step of 50 dynamic bodies circling through 50 trigger
// volumes over a ground: the engine layer (scene sync, step, write-back,
// contact pairing and delivery) against a bare Bullet world of the same bodies.
// The allocations counter is per step and should read 0 in steady state.
#include "core/engine/engine_systems.hpp"
#include "core/objects/game_object.hpp"
#include "core/platform/log.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/reflection.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"

#include "allocation_counter.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>


namespace {

// Runs the same scene through the engine's physics layer and through plain Bullet, so the
// difference is the layer's own cost. The helpers below give both versions identical start points,
// trigger places and steering. Each benchmark builds its scene, drives it for 200 untimed steps,
// then times further steps and reports allocations per step. A change to a size, speed or flag in
// one version has to be made in the other, or the comparison loses its meaning.
constexpr int kBodies = 50;
constexpr int kTriggers = 50;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 6;

// Start on rings around the origin; the triggers sit on the same rings.
core::Vec3 bodyStart(int i) {
    // Ten rings with radii from 4 to 22, five bodies on each, 1.2566 radians (a fifth of a turn)
    // apart. Body 23 gets radius 4 + 3 * 2 = 10 and angle 2 * 1.2566 = 2.5132.
    const float radius = 4.0f + float(i % 10) * 2.0f;
    const float angle = float(i / 10) * 1.2566f;
    return {radius * std::cos(angle), 0.5f, radius * std::sin(angle)};
}

core::Vec3 triggerAt(int i) {
    const float radius = 4.0f + float(i % 10) * 2.0f;
    // The 0.6 puts each trigger a little under half a gap ahead of a body in its direction of
    // travel. On the innermost ring that is 2.4 units, or about 20 steps at 0.12 units a step.
    const float angle = 0.6f + float(i / 10) * 1.2566f;
    return {radius * std::cos(angle), 0.5f, radius * std::sin(angle)};
}

// Along the ring through p, as a driving controller would steer it.
core::Vec3 ringVelocity(const core::Vec3& p) {
    // A quarter turn of the position in the ground plane, which points towards growing angles. At
    // (4, 0.5, 0) it is (0, 0, 4), and scaling to the speed gives (0, 0, 6).
    const core::Vec3 tangent{-p.z, 0, p.x};
    const float length = std::sqrt(tangent.x * tangent.x + tangent.z * tangent.z);
    // At the origin there is no direction to follow, and dividing by a zero length would give NaN,
    // so the body gets no velocity.
    return length > 0 ? tangent / length * kSpeed : core::Vec3(0);
}

// Gives each body a trigger handler, so that the engine step includes delivering the events.
class EnterCounter : public core::Behaviour {
public:
    int enters = 0;
    void OnTriggerEnter(core::Collider&) override { ++enters; }
    static void describe(core::Describe<EnterCounter>&) {}
};

void EngineStep(benchmark::State& state) {
    core::Log log;
    auto store = core::SettingsStore::open(":memory:", log);
    core::World world(log, *store);
    core::installEngineSystems(world);
    auto* ground = world.createObject("Ground");
    ground->transform.setPosition({0, -0.5f, 0});
    ground->AddComponent<core::BoxCollider>()->size = {80, 1, 80};
    for (int i = 0; i < kTriggers; ++i) {
        auto* volume = world.createObject("Volume");
        volume->transform.setPosition(triggerAt(i));
        auto* c = volume->AddComponent<core::BoxCollider>();
        c->size = {1.5f, 2, 1.5f};
        c->isTrigger = true;
    }
    std::vector<core::Rigidbody*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        auto* go = world.createObject("Body");
        go->transform.setPosition(bodyStart(i));
        go->AddComponent<core::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        go->AddComponent<EnterCounter>();
        auto* rb = go->AddComponent<core::Rigidbody>();
        rb->useGravity = false;
        rb->freezeRotation = true;
        bodies.push_back(rb);
    }
    auto& physics = world.system<core::Physics>();
    auto drive = [&] {
        for (core::Rigidbody* rb : bodies) rb->setVelocity(ringVelocity(rb->position()));
        physics.physicsStep(kStep);
    };
    for (int i = 0; i < 200; ++i) drive();  // every pair seen once, every buffer grown

    const long before = gAllocations.load();
    for (auto _ : state) drive();
    state.counters["allocations"] =
        benchmark::Counter(double(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(EngineStep)->Unit(benchmark::kMicrosecond);

void BareBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    // Set before bodies are added, since Bullet hands its gravity to a body when it joins the
    // world.
    world.setGravity({0, 0, 0});

    // Bullet takes half extents: {40, 0.5, 40} is the engine version's {80, 1, 80}. The trigger
    // and body shapes are halved in the same way.
    btBoxShape groundShape({40, 0.5f, 40});
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    world.addCollisionObject(&ground);

    btBoxShape triggerShape({0.75f, 1, 0.75f});
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    for (int i = 0; i < kTriggers; ++i) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(&triggerShape);
        // No contact response makes the volume report overlaps without pushing the body, as a
        // trigger does.
        t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        const core::Vec3 p = triggerAt(i);
        t->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        world.addCollisionObject(t.get());
        triggers.push_back(std::move(t));
    }
    btBoxShape bodyShape({0.4f, 0.4f, 0.4f});
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i) {
        btVector3 inertia(0, 0, 0);
        // Mass 1 makes the body dynamic. There is no motion state, so the start position is
        // written straight to the world transform.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &bodyShape, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        const core::Vec3 p = bodyStart(i);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        b->setAngularFactor(0);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    auto drive = [&] {
        for (auto& b : bodies) {
            const btVector3& o = b->getWorldTransform().getOrigin();
            const core::Vec3 v = ringVelocity({o.x(), o.y(), o.z()});
            b->setLinearVelocity({v.x, v.y, v.z});
            // Keeps a body from being put to sleep, which would take it out of the work being
            // measured.
            b->activate(true);
        }
        // With zero substeps Bullet advances once by exactly the given time, with no accumulation
        // or interpolation.
        world.stepSimulation(kStep, 0);
    };
    for (int i = 0; i < 200; ++i) drive();

    const long before = gAllocations.load();
    for (auto _ : state) drive();
    state.counters["allocations"] =
        benchmark::Counter(double(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
    // The world holds plain pointers, and the objects declared after it are destroyed before it.
    // They must be taken out first, or its destructor would touch freed memory.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& t : triggers) world.removeCollisionObject(t.get());
    world.removeCollisionObject(&ground);
}
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
