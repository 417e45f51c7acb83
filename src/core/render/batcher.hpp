#pragma once
// Collects a pass's instances by mesh, texture and the shading they need, and
// hands them out as the pass's batches in drawing order.
#include "core/render/renderer.hpp"

#include <cstdint>
#include <vector>

namespace core {

enum class BatchLayer : uint8_t { Opaque, Decal, Glow, Transparent };

// Opaque batches come first, then decals, glows, then transparent ones, each
// layer in the order its batches first appeared. Buckets keep their buffers
// from pass to pass, so a steady frame allocates nothing.
class Batcher {
public:
    // Inline: every renderer a pass draws comes through here, its instance
    // (see MeshInstance) made in its place. `mirrored`: the instance turns a
    // closed mesh inside out (see mirrors).
    void add(MeshKind mesh, TextureId texture, BatchLayer layer, bool mirrored, const Mat4& model, const Vec4& color,
             float emissive, const Vec4& lights, bool shadowed = false) {
        const uint64_t key = keyOf(mesh, texture, layer, mirrored, lights[0] >= 0, shadowed);
        // Neighbouring renderers mostly share a bucket: try the last one first.
        std::vector<SortKey>& keys =
            last_ < usedKeys_.size() && usedKeys_[last_] == key ? buckets_[used_[last_]].keys : findBucket(key);
        keys.push_back({0, static_cast<uint32_t>(pending_.size())});
        pending_.emplace_back(model, color, emissive, lights);
    }
    // Opaque instances go near to far, so the depth test spares the far ones'
    // pixels; blended ones far to near, so they layer correctly.
    void flush(const Vec3& eye, std::vector<MeshInstance>& instances, std::vector<MeshBatch>& batches);

private:
    // A bucket's whole key in one word, so finding it compares one number.
    static uint64_t keyOf(MeshKind mesh, TextureId texture, BatchLayer layer, bool mirrored, bool pointLit,
                          bool shadowed) {
        return uint64_t{texture} << 32 | uint64_t{static_cast<uint8_t>(mesh)} << 16 |
               uint64_t{static_cast<uint8_t>(layer)} << 8 | uint64_t{mirrored} << 2 | uint64_t{pointLit} << 1 |
               uint64_t{shadowed};
    }
    static BatchLayer layerOf(uint64_t key) { return static_cast<BatchLayer>(key >> 8 & 0xff); }
    // The sort moves these, not the instances, which are copied out once, in order.
    struct SortKey {
        float distance;
        uint32_t instance;  // in pending_
    };
    struct Bucket {
        uint64_t key = 0;
        std::vector<SortKey> keys;
    };
    std::vector<SortKey>& findBucket(uint64_t key);
    void sortByDistance(std::vector<SortKey>& keys, const Vec3& eye, bool farFirst) const;

    std::vector<MeshInstance> pending_;  // this pass's instances, in the order they came
    std::vector<Bucket> buckets_;
    std::vector<uint32_t> used_;       // this pass's buckets, in the order they first appeared
    std::vector<uint64_t> usedKeys_;   // their keys, side by side with used_
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t last_ = kNone;            // the place in used_ of the bucket the last instance joined
};

}  // namespace core
