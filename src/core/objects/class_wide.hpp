#pragma once
// Class-wide values (static members of game classes) outlive scenes, and in
// tests and benchmarks worlds too. Each registers its reset beside its
// declaration, so one call starts everything afresh:
//     static inline float isDoubleSpeed = 1;
//     static inline const core::ClassWideReset isDoubleSpeedReset{isDoubleSpeed};
#include <functional>

namespace core {

class ClassWideReset {
public:
    // Puts `value` back to what it holds now, its declared value.
    template <class T>
    explicit ClassWideReset(T& value) : ClassWideReset(std::function<void()>([&value, declared = value] { value = declared; })) {}
    explicit ClassWideReset(std::function<void()> reset);
};

// Every registered class-wide value back to its declared value.
void resetClassWideValues();

}  // namespace core
