#pragma once
// Fills one picture of a menu panel with a custom native ad of the primary
// network: one request when it first runs, drawn the frame after it arrives,
// a click and an impression reported at each tap.
#include "ads/ad_formats.hpp"
#include "core/net/image.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace core {
class RawImage;
}

class PrimaryNativeAdPanel : public core::Behaviour {
public:
    bool adLoaded = false;
    std::optional<NativeAd> customNativeTemplateAd;
    // Settings, read when the panel first runs.
    int32_t NATIVE_AD_TEMPLATE_1 = 0;
    int32_t NATIVE_AD_TEMPLATE_2 = 0;
    std::string AdUnitId;
    std::string TemplateId;
    core::Picture mainImageTexture;
    std::string headline;
    core::Ref<core::RawImage> imgMain;

    // The primary network's native client; made from the settings unless set before the panel runs.
    std::unique_ptr<NativeAds> client;

    void Start() override;
    void Update() override;

    void RequestNativeAd();
    void HandleCustomNativeAdLoaded(const NativeAd& ad);
    void HandleNativeAdFailedToLoad(const std::string& message);
    void AdClicked();

    static void describe(core::Describe<PrimaryNativeAdPanel>& d);

private:
    void draw();
};
