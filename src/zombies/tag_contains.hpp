#pragma once
// "Contains" tests on tags. Tags are interned and few, so each tag's answer is
// worked out once and then read by its id.
#include "core/objects/tag.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TagContains {
public:
    explicit TagContains(std::string_view part) : part_(part) {}

    bool operator()(core::TagId tag) const {
        if (tag >= known_.size()) known_.resize(tag + 1, kUnknown);
        if (known_[tag] == kUnknown) known_[tag] = core::tagName(tag).find(part_) != std::string::npos ? kYes : kNo;
        return known_[tag] == kYes;
    }

private:
    static constexpr int8_t kUnknown = -1, kNo = 0, kYes = 1;
    std::string part_;
    mutable std::vector<int8_t> known_;
};
