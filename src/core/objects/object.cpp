/*
 * Keeps the table behind the weak handles. Creating an object claims a slot and raises its
 * generation, destroying it empties the slot for reuse, and lookup compares generations.
 */
#include "core/objects/object.hpp"

#include <cassert>

namespace core {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// Generation 0 is never handed out, so a default handle is null.
struct SlotTable {
    // Slot 0 is a placeholder that no object gets.
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;
};

// Built on first use, so objects made during static initialisation find it ready.
SlotTable& table() {
    static SlotTable instance;
    return instance;
}
}  // namespace

Object::Object() {
    SlotTable& t = table();
    if (t.free.empty()) {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    } else {
        slot_ = t.free.back();
        t.free.pop_back();
    }
    Slot& s = t.slots[slot_];
    // Skips 0 when the counter wraps. If slot 5 is reused after generation 3, its new object has 4
    // and old handles with 3 read as null.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    SlotTable& t = table();
    assert(t.slots[slot_].object == this);
    t.slots[slot_].object = nullptr;
    t.free.push_back(slot_);
}

Object* Object::lookup(uint32_t slot, uint32_t generation) {
    const SlotTable& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace core
