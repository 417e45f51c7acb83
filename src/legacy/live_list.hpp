#pragma once
// The enabled components of one class of the bike run (traffic, coins, road
// zombies), kept by their own OnEnable and OnDisable, so whoever needs them
// every frame (the traffic's touch test, the autoplay driver) reads a short
// list instead of searching the world.
#include "core/objects/object.hpp"

#include <vector>

template <class T>
using LiveList = std::vector<core::Ref<T>>;

template <class T>
void joinLive(LiveList<T>& list, T* member) {
    list.emplace_back(member);
}

// Entries whose component is gone go too.
template <class T>
void leaveLive(LiveList<T>& list, const T* member) {
    std::erase_if(list, [member](const core::Ref<T>& entry) { return !entry || entry.get() == member; });
}
