#pragma once
// The maker's own cross-promotion: an interstitial the kit shows on request,
// and a banner and an icon that show themselves. Each takes the feed's games
// in turn with its own class-wide counter and never promotes the running game.
#include "core/net/http.hpp"
#include "core/net/image.hpp"
#include "core/net/xml.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <memory>
#include <string>
#include <vector>

namespace core {
class Canvas;
class CanvasGroup;
class RawImage;
class Text;
}  // namespace core

// What the three displays share in their feed handling; each holds its own.
struct PromoFeedState {
    // Fetches started since the last request from outside; a self-match restarts
    // the fetch, and a whole pass of self-matches ends the request.
    int restartsThisRequest = 0;
};

class CrossPromo : public core::Behaviour {
public:
    std::string promoText, thumbURL, link;
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    std::shared_ptr<core::HttpRequest> www;
    core::Ref<core::Canvas> thisCanv;
    core::Ref<core::Text> txtTitle;
    core::Ref<core::RawImage> imgPromo512;
    bool network = false;
    int countAds = 3;
    static inline double pickGame = 0;
    static inline const core::ClassWideReset pickGameReset{pickGame};
    static inline std::vector<int> picks;  // every pick of this run, for the report
    static inline const core::ClassWideReset picksReset{picks};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void requestPryzeAds();
    void showPryzeAds();
    void goPromoGame();
    void closePromoGame();
    bool isShowing() const { return showing_; }

    std::string ProcessGamesCount(const std::vector<core::XmlNode>& nodes);
    std::string ProcessGames(const std::vector<core::XmlNode>& nodes);

    static void describe(core::Describe<CrossPromo>& d);

private:
    core::Routine fetch();
    core::Routine setThumb();
    void restartFetch(bool fromOutside);
    void raiseAboveEveryCanvas();
    void hide();

    PromoFeedState feed_;
    core::Ref<core::CanvasGroup> group_;
    // The decoded picture until it is shown; then the promo's image holds it
    // (and lets it go once on the GPU), so it is never held twice.
    core::Picture thumb_;
    bool thumbReady_ = false;
    bool showing_ = false;
};

// The banner and the icon: they show themselves once their picture has arrived
// and differ only in their caption field and their log texts.
template <class Self>
class SelfShowingPromo : public core::Behaviour {
public:
    std::string promoText, thumbURL, link;
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    core::Ref<core::RawImage> promoImage;
    int countAds = 3;
    static inline double pickGame = 0;
    static inline const core::ClassWideReset pickGameReset{pickGame};
    static inline std::vector<int> picks;
    static inline const core::ClassWideReset picksReset{picks};

    void Start() override;
    void OnEnable() override;
    void goPromoGame();
    void requestPryzeAds();
    std::string ProcessGamesCount(const std::vector<core::XmlNode>& nodes);
    std::string ProcessGames(const std::vector<core::XmlNode>& nodes);

private:
    core::Routine fetch();
    core::Routine setThumb();
    void restartFetch(bool fromOutside);
    Self& self() { return static_cast<Self&>(*this); }
    PromoFeedState feed_;
    bool started_ = false;
    bool shown_ = false;
};

class PromoBanner final : public SelfShowingPromo<PromoBanner> {
public:
    core::Ref<core::Text> bannerText;

    static constexpr const char* kErrorLine = "Pryze icon ERROR: ";
    static constexpr const char* kSelfMatchLine = "pryze icon name matched";
    core::Ref<core::Text>& caption() { return bannerText; }
    static void describe(core::Describe<PromoBanner>& d);
};

class PromoIcon final : public SelfShowingPromo<PromoIcon> {
public:
    core::Ref<core::Text> gameName;

    static constexpr const char* kErrorLine = "ICON ERROR: ";
    static constexpr const char* kSelfMatchLine = "ICON name matched";
    core::Ref<core::Text>& caption() { return gameName; }
    static void describe(core::Describe<PromoIcon>& d);
};
