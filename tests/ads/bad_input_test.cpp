// Outside documents that are wrong in one way each: every one is refused with
// one log line naming what was wrong, and nothing is shown.
#include "ad_assets.hpp"

#include "ads/cross_promo.hpp"
#include "ads/openrtb_native.hpp"
#include "ads/vast_fetch.hpp"
#include "core/net/http.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/ui_canvas.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using ads_test::AdAssets;

// One refusal to try. The name labels failures through SCOPED_TRACE, the document is written out
// as the file the client fetches, and the reason is searched for as a substring, so it must match
// a run of the message exactly.
struct BadCase {
    const char* name;
    std::string document;
    std::string reason;  // the log line names this
};

// Bitwise CRC-32 in the reflected form PNG uses, starting from all ones and inverted at the end,
// so an empty string gives 0.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // The subtraction turns the low bit into a mask: 1 becomes all ones and applies the
        // polynomial, 0 becomes zero and leaves only the shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the most significant byte first: 100000 is 0x000186a0 and becomes
// 00 01 86 a0. The braces build a string of exactly four characters, zero bytes included.
std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The argument must begin with the four-letter chunk type. The length field leaves those four
// bytes out while the checksum covers them, so "IEND" alone gets length 0. Anything shorter would
// wrap the subtraction.
std::string chunk(const std::string& typeAndData) {
    return bigEndian(static_cast<uint32_t>(typeAndData.size() - 4)) + typeAndData + bigEndian(crc32(typeAndData));
}

// A small PNG file whose header claims 100000 × 100000 pixels.
std::string enormousPng() {
    // The explicit length 5 keeps the zero bytes, which would otherwise end the literal after two.
    // With the two sizes this makes the 13 data bytes that an IHDR chunk must have.
    const std::string header = "IHDR" + bigEndian(100000) + bigEndian(100000) + std::string("\x08\x06\x00\x00\x00", 5);
    // The checksums are right and the picture data is only 16 bytes, so the claimed size is what
    // stands out. Decoding it in full at four bytes a pixel would take 40 GB.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk(header) + chunk("IDAT" + std::string(16, '\0')) + chunk("IEND");
}

// Builds a response with one companion picture, valid unless an argument spoils it. CDATA lets
// both addresses hold characters such as & without breaking the XML, so a bad address is judged as
// an address.
std::string vast(const std::string& picture, const std::string& click = "https://deadmile.example.com/a") {
    return R"(<VAST version="4.1"><Ad id="a"><InLine><Impression>asset:pic/1.png</Impression><Creatives><Creative>)"
           R"(<CompanionAds><Companion><StaticResource creativeType="image/png"><![CDATA[)" +
           picture + "]]></StaticResource><CompanionClickThrough><![CDATA[" + click +
           "]]></CompanionClickThrough></Companion></CompanionAds></Creative></Creatives></InLine></Ad></VAST>";
}

// Both arguments are pasted in as raw JSON. Passing rest replaces the default template id, which
// is how a case leaves it out; whatever is passed must be one or more complete members, because
// the braces are closed here.
std::string native(const std::string& assets, const std::string& rest = R"("ext": {"templateId": "202"})") {
    return R"({"native": {"assets": )" + assets + ", " + rest + "}}";
}

// Counts lines rather than occurrences: a line holding the text twice adds 1.
size_t linesContaining(const core::CaptureSink& capture, const std::string& text) {
    size_t n = 0;
    for (const auto& line : capture.lines) n += line.find(text) != std::string::npos;
    return n;
}

TEST(BadAdInput, VastResponsesAreRefusedWithOneLineAndNoAd) {
    const std::string good = vast("asset:pic/1.png");
    const std::vector<BadCase> cases = {
        {"not XML", "hello, world", "VAST response is not XML"},
        {"truncated", good.substr(0, good.size() / 2), "VAST response is not XML"},
        {"huge", "<VAST><!--" + std::string(300 * 1024, 'x') + "--></VAST>", "too large"},
        {"another document", "<games/>", "no VAST element"},
        {"no ad", R"(<VAST version="4.1"/>)", "holds no ad"},
        {"a wrapper without its address", R"(<VAST><Ad><Wrapper><Impression>asset:pic/1.png</Impression></Wrapper></Ad></VAST>)",
         "wrapper has no VASTAdTagURI"},
        {"a wrapper to a file", R"(<VAST><Ad><Wrapper><VASTAdTagURI>file:///etc/passwd</VASTAdTagURI></Wrapper></Ad></VAST>)",
         "scheme \"file:\""},
        {"no picture creative", R"(<VAST><Ad><InLine><Creatives><Creative/></Creatives></InLine></Ad></VAST>)",
         "no static picture creative"},
        {"a file: picture", vast("file:///etc/passwd"), "scheme \"file:\""},
        {"a data: picture", vast("data:image/png;base64,AAAA"), "scheme \"data:\""},
        {"a javascript: picture", vast("javascript:alert(1)"), "scheme \"javascript:\""},
        {"a click-through with a leading dash", vast("asset:pic/1.png", "-https://deadmile.example.com"), "leading dash"},
        {"a click-through that is not http", vast("asset:pic/1.png", "ftp://deadmile.example.com/a"), "not http or https"},
        {"a picture that does not decode", vast("asset:broken.png"), "picture refused"},
        {"a picture that claims an enormous size", vast("asset:enormous.png"), "picture too large"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdAssets assets;
        assets.write("ad.xml", c.document);
        assets.write("broken.png", "\x89PNG not really");
        assets.write("enormous.png", enormousPng());
        core::Log log;
        auto capture = std::make_shared<core::CaptureSink>();
        log.addSink(capture);
        core::Http http(log, assets.root.string());
        VastFetch fetch(http, log, "Test ads");
        fetch.start("asset:ad.xml");
        for (int i = 0; i < 5 && fetch.busy(); ++i) {
            http.update();
            fetch.update();
        }
        EXPECT_EQ(fetch.state(), VastFetch::State::Failed);
        EXPECT_EQ(capture->lines.size(), 1u);
        EXPECT_EQ(linesContaining(*capture, c.reason), 1u) << (capture->lines.empty() ? "" : capture->lines[0]);
        EXPECT_TRUE(fetch.picture().empty());
    }
}

// Wrappers lead to the in-line ad through up to five answers, each adding its
// impressions; a sixth is one too many.
TEST(VastWrappers, AreFollowedToDepthFiveWithEveryImpressionKept) {
    for (int depth : {1, 5, 6}) {
        SCOPED_TRACE(depth);
        AdAssets assets;
        for (int i = 1; i <= depth; ++i) {
            const std::string next = i == depth ? "asset:ad.xml" : "asset:w" + std::to_string(i + 1) + ".xml";
            assets.write("w" + std::to_string(i) + ".xml",
                         "<VAST version=\"4.1\"><Ad><Wrapper><Impression>asset:imp/" + std::to_string(i) +
                             "</Impression><VASTAdTagURI>" + next + "</VASTAdTagURI></Wrapper></Ad></VAST>");
        }
        assets.write("ad.xml", vast("asset:pic/1.png"));
        core::Log log;
        auto capture = std::make_shared<core::CaptureSink>();
        log.addSink(capture);
        core::Http http(log, assets.root.string());
        VastFetch fetch(http, log, "Test ads");
        fetch.start("asset:w1.xml");
        for (int i = 0; i < 20 && fetch.busy(); ++i) {
            http.update();
            fetch.update();
        }
        if (depth > kMaxVastWrappers) {
            EXPECT_EQ(fetch.state(), VastFetch::State::Failed);
            EXPECT_EQ(linesContaining(*capture, "VAST wrappers nested past 5"), 1u);
            continue;
        }
        ASSERT_EQ(fetch.state(), VastFetch::State::Ready) << fetch.error();
        std::vector<std::string> expected;
        for (int i = 1; i <= depth; ++i) expected.push_back("asset:imp/" + std::to_string(i));
        expected.push_back("asset:pic/1.png");
        EXPECT_EQ(fetch.ad().impressions, expected);
    }
}

// This client reports through callbacks, so the reason is looked for in the failure message and
// not in a captured log.
TEST(BadAdInput, NativeResponsesAreRefusedWithOneLineAndNoAd) {
    const std::string image = R"({"img": {"url": "asset:pic/1.png"}, "ext": {"name": "Image2"}})";
    // The truncated case keeps 30 characters, which end just after the "img" key and its colon, so
    // a value is missing. Cases about other members use the good image asset, leaving one thing
    // wrong.
    const std::vector<BadCase> cases = {
        {"not JSON", "<native/>", "not JSON"},
        {"truncated", native("[" + image + "]").substr(0, 30), "not JSON"},
        {"huge", native("[" + image + "]", R"("pad": ")" + std::string(70 * 1024, 'x') + "\""), "too large"},
        {"no native object", R"({"assets": []})", "no native object"},
        {"assets of the wrong type", native(R"({"id": 1})"), "no assets"},
        {"an asset without a name", native(R"([{"img": {"url": "asset:pic/1.png"}}])"), "asset without a name"},
        {"a title of the wrong type", native(R"([{"title": {"text": 5}, "ext": {"name": "Headline"}}])"),
         "title without text"},
        {"a javascript: picture", native(R"([{"img": {"url": "javascript:x"}, "ext": {"name": "Image2"}}])"),
         "scheme \"javascript:\""},
        {"no template id", native("[" + image + "]", R"("ver": "1.2")"), "no template id"},
        {"a click address with a leading dash",
         native("[" + image + "]", R"("ext": {"templateId": 202}, "link": {"url": "-http://x"})"), "leading dash"},
        {"a picture that does not decode",
         native(R"([{"img": {"url": "asset:broken.png"}, "ext": {"name": "Image2"}}])"), "picture refused"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdAssets assets;
        assets.write("native/unit.json", c.document);
        assets.write("broken.png", "not a picture");
        core::Log log;
        core::Http http(log, assets.root.string());
        // The client puts the requested unit in place of {adUnit}, so loading "unit" reads the
        // native/unit.json written above.
        OpenRtbNativeAds client(http, log, "asset:native/{adUnit}.json", nullptr);
        std::vector<std::string> failures;
        bool loaded = false;
        client.load("unit", "202", [&](const NativeAd&) { loaded = true; },
                    [&](const std::string& why) { failures.push_back(why); });
        // Runs all five rounds even after a failure, so that a second callback would be noticed.
        for (int i = 0; i < 5; ++i) {
            http.update();
            client.update();
        }
        EXPECT_FALSE(loaded);
        // ASSERT rather than EXPECT, because the next line reads the first element. A failure here
        // also ends the remaining cases.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.reason), std::string::npos) << failures[0];
    }
}

TEST(BadAdInput, CrossPromotionFeedsAreRefusedWithOneLineAndNothingShown) {
    // The id is text so that a case can pass "one", and withLink drops the whole Link element.
    auto game = [](const std::string& id, const std::string& thumb, bool withLink = true) {
        return "<game id=\"" + id + "\"><promoText>A</promoText><thumbURL>" + thumb + "</thumbURL>" +
               (withLink ? "<Link>https://deadmile.example.com/a</Link>" : "") + "</game>";
    };
    // 40000 is above 32767, the largest signed 16-bit value, though it would fit an unsigned one.
    // In "game 1 without a 16-bit id" the 1 is the entry's place in the feed, since its id is
    // unreadable.
    const std::vector<BadCase> cases = {
        {"not XML", "{\"games\": []}", "feed is not XML"},
        {"truncated", "<games><game id=\"1\"><promoText>A</promo", "feed is not XML"},
        {"huge", "<games><!--" + std::string(1100 * 1024, 'x') + "--></games>", "too large"},
        {"another document", "<VAST/>", "no games element"},
        {"a count out of 16-bit range", "<games><count id=\"40000\"/></games>", "count element without a 16-bit id"},
        {"a game id that is not a number", "<games>" + game("one", "asset:pic/1.png") + "</games>",
         "game 1 without a 16-bit id"},
        {"a game without its link", "<games>" + game("1", "asset:pic/1.png", false) + "</games>",
         "lacks promoText, thumbURL or Link"},
        {"a file: picture", "<games>" + game("1", "file:///etc/passwd") + "</games>", "scheme \"file:\""},
        {"a data: picture", "<games>" + game("1", "data:image/png;base64,AAAA") + "</games>", "scheme \"data:\""},
        {"a picture that claims an enormous size", "<games>" + game("1", "asset:enormous.png") + "</games>",
         "picture too large"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdAssets assets;
        assets.write("feed.xml", c.document);
        assets.write("enormous.png", enormousPng());
        testing_support::TestWorld world(assets.options());
        auto* root = world->createObject("CrossPromoCanvas");
        auto* canvas = root->AddComponent<core::Canvas>();
        auto* promo = world->createObject("CrossPromo", &root->transform)->AddComponent<CrossPromo>();
        // Gives the feed and its picture time to arrive and be refused before a show is requested.
        world->stepFrames(6);
        promo->showPryzeAds();
        // Only lines with this prefix are counted here, so the world may log other things. The
        // show request above must not add a second error.
        EXPECT_EQ(linesContaining(*world.capture, "Pryze Interstitial ERROR: "), 1u);
        EXPECT_EQ(linesContaining(*world.capture, c.reason), 1u);
        EXPECT_FALSE(promo->isShowing());
        EXPECT_FALSE(canvas->enabled());
    }
}

}  // namespace
