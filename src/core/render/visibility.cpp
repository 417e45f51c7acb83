#include "core/render/visibility.hpp"

#include "core/objects/game_object.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/objects/world.hpp"

namespace core {

void Bounds::encapsulate(const Bounds& other) { *this = fromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }

Frustum Frustum::fromViewProjection(const Mat4& m) {
    const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    Frustum f;
    f.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (Vec4& p : f.planes) {
        const float length = glm::length(Vec3(p));
        if (length > 0) p /= length;
    }
    for (size_t i = 0; i < 8; ++i) {
        const Vec4 p = i < f.planes.size() ? f.planes[i] : Vec4(0, 0, 0, 1);
        Lanes4& lanes = f.lanes_[i / 4];
        const int lane = static_cast<int>(i % 4);
        lanes.x[lane] = p.x;
        lanes.y[lane] = p.y;
        lanes.z[lane] = p.z;
        lanes.w[lane] = p.w;
        lanes.ax[lane] = std::abs(p.x);
        lanes.ay[lane] = std::abs(p.y);
        lanes.az[lane] = std::abs(p.z);
    }
    return f;
}

bool Frustum::contains(const Vec3& point) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), point) + p.w < 0) return false;
    return true;
}

namespace {

// True when the state went from seen to unseen in this pass.
bool update(SeenState& state, const Bounds& box, const std::vector<Frustum>& frusta) {
    bool inside = false;
    for (const Frustum& f : frusta)
        if (f.intersects(box)) {
            inside = true;
            break;
        }
    const bool left = state.visible && !inside;
    state.visible = inside;
    return left;
}

}  // namespace

void Visibility::visibility() {
    RenderSystem* renderer = world_.findSystem<RenderSystem>();
    if (!renderer) return;
    std::vector<Frustum>& frusta = frusta_;
    frusta.clear();
    for (const Camera* camera : renderer->cameras()) frusta.push_back(camera->frustum());

    // Handlers may switch renderers off or spawn more, so deliver after the pass.
    std::vector<Ref<GameObject>>& left = left_;
    left.clear();
    // A watcher destroyed on its own leaves its renderers listed until they go.
    for (MeshRenderer* r : renderer->watchedMeshRenderers())
        if (r->gameObject().watchesVisibility() && update(r->seen, r->bounds(), frusta))
            left.emplace_back(&r->gameObject());
    for (ParticleSystem* p : renderer->watchedParticleSystems())
        if (p->gameObject().watchesVisibility() && update(p->seen, p->bounds(), frusta))
            left.emplace_back(&p->gameObject());

    for (const Ref<GameObject>& target : left) {
        GameObject* go = target.get();
        if (!go) continue;
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->isActiveAndEnabled()) c->OnBecameInvisible();
            if (!target) break;
        }
    }
}

}  // namespace core
