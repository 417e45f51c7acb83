#include "core/render/batcher.hpp"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <bit>

namespace core {

std::vector<Batcher::SortKey>& Batcher::findBucket(uint64_t key) {
    for (uint32_t u = 0; u < usedKeys_.size(); ++u)
        if (usedKeys_[u] == key) {
            last_ = u;
            return buckets_[used_[u]].keys;
        }
    uint32_t index = 0;
    while (index < buckets_.size() && buckets_[index].key != key) ++index;
    if (index == buckets_.size()) buckets_.push_back({key, {}});
    last_ = static_cast<uint32_t>(used_.size());
    used_.push_back(index);
    usedKeys_.push_back(key);
    return buckets_[index].keys;
}

// Each distance is worked out once, before the sort. Opaque keys sort as
// plain numbers, equal distances in the order they came; blended ones by
// distance alone, far first.
void Batcher::sortByDistance(std::vector<SortKey>& keys, const Vec3& eye, bool farFirst) const {
    for (SortKey& k : keys) {
        const float distance = glm::distance2(Vec3(pending_[instanceOf(k)].model[3]), eye);
        k = uint64_t{std::bit_cast<uint32_t>(distance)} << 32 | instanceOf(k);
    }
    if (farFirst)
        std::sort(keys.begin(), keys.end(), [](SortKey x, SortKey y) { return x >> 32 > y >> 32; });
    else
        std::sort(keys.begin(), keys.end());
}

void Batcher::flush(const Vec3& eye, std::vector<MeshInstance>& instances, std::vector<MeshBatch>& batches) {
    for (BatchLayer layer : {BatchLayer::Opaque, BatchLayer::Decal, BatchLayer::Glow, BatchLayer::Transparent})
        for (uint32_t index : used_) {
            Bucket& b = buckets_[index];
            if (layerOf(b.key) != layer) continue;
            const bool farFirst = layer == BatchLayer::Transparent;
            sortByDistance(b.keys, eye, farFirst);
            const bool glow = layer == BatchLayer::Glow;
            batches.push_back({static_cast<MeshKind>(b.key >> 16 & 0xff), static_cast<TextureId>(b.key >> 32),
                               farFirst, layer == BatchLayer::Decal || glow, glow, (b.key & 4) != 0, (b.key & 2) != 0,
                               (b.key & 1) != 0, static_cast<uint32_t>(instances.size()),
                               static_cast<uint32_t>(b.keys.size())});
            for (const SortKey k : b.keys) instances.push_back(pending_[instanceOf(k)]);
            b.keys.clear();
        }
    pending_.clear();
    used_.clear();
    usedKeys_.clear();
    last_ = kNone;
}

}  // namespace core
