#pragma once
// The strip a banner is drawn in, placed and sized by the banner's position and size.
#include "ads/ad_types.hpp"
#include "core/net/image.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"
#include "core/ui/ui_layout.hpp"

#include <functional>

namespace core {
class Canvas;
class RawImage;
class RectTransform;
}  // namespace core


class BannerAdView : public core::Behaviour {
public:
    core::Ref<core::Canvas> canvas;
    core::Ref<core::RectTransform> strip;
    core::Ref<core::RawImage> picture;

    void Awake() override;
    // The interface keeps clear of the strip while it shows, whatever the window's size now.
    void LateUpdate() override;
    void OnDestroy() override;
    void place(BannerSize size, AdPosition position);
    void setPicture(core::Picture picture);
    void setVisible(bool visible);
    bool visible() const;
    std::function<void()> clicked;

    // Handler bound in the template: a tap on the banner.
    void Tap();

    static void describe(core::Describe<BannerAdView>& d);

private:
    core::ScreenInsets keptClear() const;
};
