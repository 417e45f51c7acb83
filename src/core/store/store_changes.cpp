#include "core/store/store_changes.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace core {

namespace {
int saturatingAdd(int value, int delta) {
    const long long sum = static_cast<long long>(value) + delta;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
}  // namespace

int readInt(const StoredValue* stored, const IntBounds& bounds) {
    if (!stored || stored->kind != StoredKind::Int || stored->intValue < bounds.lowest) return bounds.defaultValue;
    return std::min(stored->intValue, bounds.highest);
}

float readFloat(const StoredValue* stored, const FloatBounds& bounds) {
    if (!stored || stored->kind != StoredKind::Float) return bounds.defaultValue;
    const float value = stored->floatValue;
    return std::isfinite(value) && value >= bounds.lowest ? value : bounds.defaultValue;
}

bool changedValue(const Change& change, const StoredValue* current, StoredValue& result) {
    switch (change.op) {
        case ChangeOp::Set: result = change.value; return true;
        case ChangeOp::Add:
            result = {StoredKind::Int, saturatingAdd(readInt(current, change.ints), change.amount), 0};
            return true;
        case ChangeOp::Spend: {
            const int held = readInt(current, change.ints);
            if (held < change.amount) return false;
            result = {StoredKind::Int, held - change.amount, 0};
            return true;
        }
        case ChangeOp::Raise:
            result = {StoredKind::Float, 0, std::max(readFloat(current, change.floats), change.value.floatValue)};
            return true;
        case ChangeOp::EraseAll:
        case ChangeOp::AddRun: return true;
    }
    return false;
}

void applyToMirror(Mirror& mirror, const Change& change) {
    if (change.op == ChangeOp::AddRun) return;
    if (change.op == ChangeOp::EraseAll) {
        mirror.clear();
        return;
    }
    auto it = mirror.find(change.key);
    StoredValue result;
    Change unchecked = change;
    if (change.op == ChangeOp::Spend) {
        unchecked.op = ChangeOp::Add;
        unchecked.amount = -change.amount;
    }
    changedValue(unchecked, it == mirror.end() ? nullptr : &it->second, result);
    if (it != mirror.end()) it->second = result;
    else mirror.emplace(change.key, result);
}

std::string describe(const Change& change) {
    switch (change.op) {
        case ChangeOp::Set:
            return change.value.kind == StoredKind::Int ? fmt::format("{}={}", change.key, change.value.intValue)
                                                        : fmt::format("{}={}", change.key, change.value.floatValue);
        case ChangeOp::Add: return fmt::format("{}{:+}", change.key, change.amount);
        case ChangeOp::Spend: return fmt::format("{}-{}", change.key, change.amount);
        case ChangeOp::Raise: return fmt::format("{}>={}", change.key, change.value.floatValue);
        case ChangeOp::EraseAll: return "erase all";
        case ChangeOp::AddRun: return fmt::format("a run of {} m", change.run.distance);
    }
    return {};
}

}  // namespace core
