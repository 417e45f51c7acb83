#pragma once
// The screen a full-screen ad is drawn on: the picture over everything, a close
// control once its countdown is over, and the game below held still (time,
// sound and input) until it closes.
#include "core/net/image.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <functional>

namespace core {
class Canvas;
class CanvasGroup;
class GameObject;
class RawImage;
class Text;
}  // namespace core

struct FullScreenCreative {
    core::Picture picture;
    float closeAfterSeconds = 3;  // the close control and the back key wait this long
    float autoCloseSeconds = 0;   // closes by itself after this long; 0: never
    bool rewardTimer = false;     // the countdown is a reward timer shown as such
    std::function<void()> clicked;
    std::function<void(bool countdownDone)> closed;
};

class FullScreenAdView : public core::Behaviour {
public:
    core::Ref<core::Canvas> canvas;
    core::Ref<core::CanvasGroup> group;
    core::Ref<core::RawImage> picture;
    core::Ref<core::Text> countdownText;
    core::Ref<core::GameObject> closeControl;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // False when another ad is already up.
    bool present(FullScreenCreative creative);
    bool isShowing() const { return showing_; }
    // Closes at once, countdown or not (the game is resumed underneath).
    void dismiss();

    // Handlers bound in the template: the close control and a tap on the picture.
    void Close();
    void Tap();

    static void describe(core::Describe<FullScreenAdView>& d);

private:
    void hide();
    void refreshCountdown();
    void finish(bool countdownDone);

    FullScreenCreative creative_;
    bool showing_ = false;
    float shownFor_ = 0;
};
