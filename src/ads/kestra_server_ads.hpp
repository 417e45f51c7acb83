#pragma once
// Fetches the ad-configuration feed once per application run and evaluates
// whether ads are enabled for this game. Nothing in the game reads the answer.
#include "core/net/xml.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <string>
#include <vector>

namespace core {
class World;
}

class KestraServerAds : public core::Behaviour {
public:
    bool adsEnabling = true;
    std::string promoText;
    std::string adsValue;
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    int countAds = 3;
    static inline double pickGame = 0;
    static inline const core::ClassWideReset pickGameReset{pickGame};

    // The stored instance, else the first one in the loaded scenes. Starts no fetch.
    static KestraServerAds* Instance(core::World& world);

    void Awake() override;
    void Start() override;

    // Empty when applied, else what was wrong (processing stopped there).
    std::string ProcessGamesCount(const std::vector<core::XmlNode>& nodes);
    std::string ProcessGames(const std::vector<core::XmlNode>& nodes);

    static void describe(core::Describe<KestraServerAds>& d);

private:
    core::Routine fetch();
    static inline core::Ref<KestraServerAds> instance_;
    static inline const core::ClassWideReset instanceReset_{instance_};
};
