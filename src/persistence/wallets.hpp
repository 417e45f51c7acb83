#pragma once
// The two wallets on the coin total "TotalCoins": TotalCoins2 for the car-era
// menus (a UI text), TotalCoins for the bike-era store screens (a 3D text).
// Both keep a copy for affordability checks and refresh it only after their own
// changes; callers compare the price with the copy before they subtract.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/ui/text.hpp"

class TotalCoins2 : public core::Behaviour {
public:
    static inline core::Ref<TotalCoins2> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    core::Ref<core::Text> TotalCoinstext;
    int totalCoins = 0;

    void Start() override;
    void Update() override;

    void UpdateCoins();
    void AddCoins(int AddingCoins);
    void SubtractCoins(int SubtractingCoins);
    int getCoinCount() const;
    // Erases the whole store; the copy and the text keep the old total.
    void ClearCoins();

    static void describe(core::Describe<TotalCoins2>& d);
};

class TotalCoins : public core::Behaviour {
public:
    int totalCoins = 0;
    core::Ref<core::TextMesh> coinsTxt;
    static inline core::Ref<TotalCoins> staticInstance;
    static inline const core::ClassWideReset staticInstanceReset{staticInstance};

    void Start() override;
    void Update() override;

    void UpdateCoins();
    void AddCoins(int coins);
    void deductCoins(int coins);
    int getCoinCount() const;
    // Erases the whole store and shows 0.
    void ClearCoins();

    static void describe(core::Describe<TotalCoins>& d);
};
