/*
 * Keeps one list of reset functions, added to by constructors and run in the order they were
 * registered.
 */
#include "core/objects/class_wide.hpp"

#include <utility>
#include <vector>

namespace core {

namespace {
// Created on first use, so static initialisers in other files can register in whatever order they
// run.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> all;
    return all;
}
}  // namespace

ClassWideReset::ClassWideReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetClassWideValues() {
    for (auto& reset : resets()) reset();
}

}  // namespace core
