#pragma once
// Custom native ads from an OpenRTB Native 1.2 response: each asset carries the
// name the game draws it by in its "ext" object, the template id likewise.
#include "ads/ad_formats.hpp"
#include "ads/vast_fetch.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace core {
class Http;
class Log;
}  // namespace core

struct NativeParse {
    bool ok = false;
    std::string error;
    NativeAd ad;
};

inline constexpr size_t kMaxNativeBytes = 64 * 1024;
inline constexpr size_t kMaxNativeAssets = 16;
inline constexpr size_t kMaxNativePictures = 4;

NativeParse parseNativeResponse(std::string_view document);

class OpenRtbNativeAds final : public NativeAds {
public:
    // `addressPattern` holds "{appId}", "{adUnit}" and "{templateId}".
    OpenRtbNativeAds(core::Http& http, core::Log& log, std::string addressPattern,
                     std::function<void(const std::string&)> openUrl);

    void initialize(const std::string& applicationId) override { applicationId_ = applicationId; }
    void load(const std::string& adUnitId, const std::string& templateId, std::function<void(const NativeAd&)> loaded,
              std::function<void(const std::string&)> failed) override;
    void performClick(const NativeAd& ad, const std::string& assetName) override;
    void recordImpression(const NativeAd& ad) override;
    void update() override;

private:
    void fail(const std::string& message);
    void nextPicture();

    core::Http& http_;
    core::Log& log_;
    std::string addressPattern_;
    std::function<void(const std::string&)> openUrl_;
    TrackingPixels tracking_;
    std::string applicationId_;
    std::shared_ptr<core::HttpRequest> request_;
    bool readingDocument_ = false;
    size_t picture_ = 0;  // index into ad_.assets of the picture being fetched
    NativeAd ad_;
    std::function<void(const NativeAd&)> loaded_;
    std::function<void(const std::string&)> failed_;
};
