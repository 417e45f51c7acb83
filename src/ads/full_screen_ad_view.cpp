#include "ads/full_screen_ad_view.hpp"

#include "ads/game_hold.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"

#include <cmath>
#include <string>
#include <utility>

DM_REGISTER_COMPONENT(FullScreenAdView);

void FullScreenAdView::describe(core::Describe<FullScreenAdView>& d) {
    d.field("canvas", &FullScreenAdView::canvas)
        .field("group", &FullScreenAdView::group)
        .field("picture", &FullScreenAdView::picture)
        .field("countdownText", &FullScreenAdView::countdownText)
        .field("closeControl", &FullScreenAdView::closeControl)
        .method("Close", &FullScreenAdView::Close)
        .method("Tap", &FullScreenAdView::Tap);
}

void FullScreenAdView::Awake() { hide(); }

// Gone while showing (its kit torn down): the game is not left held.
void FullScreenAdView::OnDestroy() {
    if (showing_) holdGame(world(), false);
}

void FullScreenAdView::hide() {
    if (canvas) canvas->setEnabled(false);
    if (group) group->alpha = 0;
}

bool FullScreenAdView::present(FullScreenCreative creative) {
    if (showing_) return false;
    creative_ = std::move(creative);
    showing_ = true;
    shownFor_ = 0;
    holdGame(world(), true);
    if (picture) picture->setTexture(std::exchange(creative_.picture, {}));
    if (canvas) canvas->setEnabled(true);
    if (group) group->alpha = 1;
    refreshCountdown();
    return true;
}

void FullScreenAdView::Update() {
    if (!showing_) return;
    // present stopped scaled time, so the countdown has to run on the unscaled clock.
    shownFor_ += world().time.unscaledDeltaTime;
    refreshCountdown();
    const bool closable = shownFor_ >= creative_.closeAfterSeconds;
    const auto& input = world().input;
    if (closable && (input.modalKeyDown(core::Key::Escape) || input.modalKeyDown(core::Key::PadBack))) return Close();
    // With closeAfterSeconds 5 and autoCloseSeconds 3 the ad ends after 3 seconds and reports
    // false.
    if (creative_.autoCloseSeconds > 0 && shownFor_ >= creative_.autoCloseSeconds) finish(closable);
}

void FullScreenAdView::refreshCountdown() {
    const float left = creative_.closeAfterSeconds - shownFor_;
    if (closeControl) closeControl->SetActive(left <= 0);
    if (!countdownText) return;
    if (left <= 0) countdownText->text = creative_.rewardTimer ? "REWARD READY" : "";
    else countdownText->text = std::to_string(static_cast<int>(std::ceil(left)));
}

void FullScreenAdView::Close() {
    if (showing_ && shownFor_ >= creative_.closeAfterSeconds) finish(true);
}

void FullScreenAdView::Tap() {
    if (showing_ && creative_.clicked) creative_.clicked();
}

void FullScreenAdView::dismiss() {
    if (showing_) finish(shownFor_ >= creative_.closeAfterSeconds);
}

void FullScreenAdView::finish(bool countdownDone) {
    showing_ = false;
    hide();
    if (picture) picture->setTexture({});
    holdGame(world(), false);
    // The callback may present the next ad, so it goes last.
    auto closed = std::move(creative_.closed);
    creative_ = {};
    if (closed) closed(countdownDone);
}
