#pragma once
// The older item store: nitrous units (up to 100) and magnet upgrades (up to
// four) at fixed prices, through 3D buttons hit by a ray from its camera.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/text.hpp"
#include "legacy/ui_control.hpp"
#include "persistence/keys.hpp"

#include <string>

class PurchaseItems : public core::Behaviour {
public:
    core::Ref<core::Camera> Cam;
    std::string hitObjName;
    int NitrousCost = 200;
    int MagnetCost = 1000;
    core::Ref<core::GameObject> mainmenu;
    core::Ref<core::GameObject> Storemenu;
    core::Ref<core::TextMesh> NitrousCountTxt;
    core::Ref<core::GameObject> MagnetPower1;
    core::Ref<core::GameObject> MagnetPower2;
    core::Ref<core::GameObject> MagnetPower3;
    core::Ref<core::GameObject> MagnetPower4;
    core::Ref<core::MeshRenderer> BuyNitrousRender;
    core::Ref<core::MeshRenderer> BuyMagnetRender;
    core::Ref<core::MeshRenderer> BackRender;
    ButtonTextures BuyNitrousTexture;
    ButtonTextures BuyMagnetTexture;
    ButtonTextures BackTexture;

    static constexpr int kMostNitrous = 100;
    static constexpr int kMostMagnets = 4;

    void Start() override;
    void Update() override;

    static void describe(core::Describe<PurchaseItems>& d);

private:
    void released(const core::Vec2& pointer);
    void pressed(const core::Vec2& pointer);
    bool buy(const keys::IntKey& item, int price);
    void buyNitrous();
    void buyMagnet();
    void showMagnets(int level);
};

// Marks the store screen; it has no behaviour.
class store : public core::Behaviour {};
