#pragma once
// The bike choice of the older menus: browse the bikes on a turntable, buy one
// through the confirmation, open the item store, and play.
#include "core/objects/class_wide.hpp"
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/text.hpp"

#include <cstdint>
#include <string>
#include <vector>

class BIKESelection : public core::Behaviour {
public:
    static inline int BIKEIndex = 0;
    static inline const core::ClassWideReset BIKEIndexReset{BIKEIndex};
    std::vector<core::Ref<core::GameObject>> BIKEs;  // the bike models, one per choice
    std::vector<int> BIKEPrices;                     // index 0 is free
    core::Ref<core::Camera> uiCamera;
    core::Ref<core::GameObject> buyPopUPMenu;
    core::Ref<core::GameObject> freeCoinsMenu;
    core::Ref<core::GameObject> storeMenu;
    core::Ref<core::GameObject> BIKESelectionMenu;  // its own screen; it acts only while that shows
    core::Ref<core::GameObject> playButton;
    core::Ref<core::GameObject> buyButton;
    core::Ref<core::TextMesh> priceText;
    core::Ref<core::GameObject> loadingCover;
    core::Ref<core::GameObject> turntable;
    float turnSpeed = 30;  // degrees per second
    // Where "Play" goes: a next screen of the same scene when set, else the bridge into the missions.
    core::Ref<core::GameObject> nextMenu;
    std::string backScene = "MainMenu";  // "Back" and the back key

    void Start() override;
    void Update() override;

    void Next();
    void Previous();
    void Play();
    bool isOwned(int index) const;

    // An index the bikes do not have reads as the first bike.
    static int validIndex(int index, int count) { return index >= 0 && index < count ? index : 0; }

    static void describe(core::Describe<BIKESelection>& d);

private:
    void showBike();
    void onRelease(const core::Vec2& pointer);
    void back();

    int64_t hiddenFrame_ = 0;  // the last frame its screen was hidden
};
