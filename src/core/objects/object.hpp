#pragma once
// Objects and components are reached through weak handles: a slot index plus a
// generation, so a handle to something destroyed reads as null instead of dangling.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace core {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Resolves a handle; null when the slot was freed or reused since.
    static Object* lookup(uint32_t slot, uint32_t generation);

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { *this = target; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref& operator=(T* target) {
        if (target) {
            slot_ = target->slot();
            generation_ = target->generation();
        } else {
            slot_ = generation_ = 0;
        }
        return *this;
    }

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::lookup(slot_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace core
