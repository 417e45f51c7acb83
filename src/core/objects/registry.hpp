#pragma once
// The components an engine system walks each frame, in the order they joined.
// Leaving is O(1): the entry is blanked and the gaps close before the next
// walk, so a scene of a hundred thousand objects unloads in linear time.
#include "core/objects/component.hpp"

#include <cstdint>
#include <vector>

namespace core {

template <class T>
class Registry {
public:
    void add(T& item) {
        slotOf(item) = static_cast<uint32_t>(items_.size());
        items_.push_back(&item);
    }
    void remove(T& item) {
        uint32_t& slot = slotOf(item);
        if (slot >= items_.size() || items_[slot] != &item) return;
        items_[slot] = nullptr;
        slot = Component::kNoRegistrySlot;
        ++gaps_;
    }
    // Walks never see a gap: nothing leaves during a walk (no game code runs
    // in one), and the gaps left since the last walk close here.
    const std::vector<T*>& items() const {
        if (gaps_ > 0) closeGaps();
        return items_;
    }
    size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }
    // Entries moved down to close gaps, since the start: the whole cost of
    // the removals, which the teardown test counts.
    size_t entriesMoved() const { return moved_; }

private:
    static uint32_t& slotOf(T& item) { return static_cast<Component&>(item).registrySlot_; }
    void closeGaps() const {
        size_t kept = 0;
        for (T* item : items_) {
            if (!item) continue;
            if (slotOf(*item) != kept) ++moved_;
            slotOf(*item) = static_cast<uint32_t>(kept);
            items_[kept++] = item;
        }
        items_.resize(kept);
        gaps_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable size_t gaps_ = 0;
    mutable size_t moved_ = 0;
};

}  // namespace core
