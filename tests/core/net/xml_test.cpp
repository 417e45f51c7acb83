/*
 * Exercises core::Xml and core::parseInt16 on small documents held in the source. The fixture
 * parses one feed before each of its tests, which then select elements by path and read attributes
 * and child text from the results. The remaining tests use parsers of their own to cover number
 * limits, malformed input and entity declarations.
 */
#include "core/net/xml.hpp"

#include <gtest/gtest.h>

namespace {

// The irregular entries are deliberate: a padded id, a repeated bundleId, an empty promoText, an
// id too large for 16 bits, a lower-case link and a game nested one level deeper.
constexpr const char* kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<games>
  <count id="3"/>
  <count id=" 2 "/>
  <game id="1">
    <bundleId>com.example.first</bundleId>
    <adsEnabled>false</adsEnabled>
    <bundleId>com.example.ignored</bundleId>
    <Link>https://example.com/first</Link>
    <promoText/>
  </game>
  <game id="70000"><link>lower case</link></game>
  <shelf><game id="9"/></shelf>
</games>)";

class XmlTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on an unparsed document.
    void SetUp() override { ASSERT_TRUE(xml.parse(kFeed)) << xml.error(); }
    core::Xml xml;
};

TEST_F(XmlTest, SelectsDirectChildrenAlongThePathInDocumentOrder) {
    auto counts = xml.select("games/count");
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].attributeInt16("id"), 3);
    EXPECT_EQ(counts[1].attributeInt16("id"), 2);

    auto games = xml.select("games/game");
    ASSERT_EQ(games.size(), 2u);  // the one under <shelf> is not on the path
    EXPECT_EQ(games[0].name(), "game");
    EXPECT_EQ(games[0].attributeInt16("id"), 1);
    EXPECT_EQ(games[1].attributeInt16("id"), std::nullopt);  // beyond 16 bits

    EXPECT_TRUE(xml.select("games/missing").empty());
    // A path starts at the root element, so a bare child name finds nothing.
    EXPECT_TRUE(xml.select("count").empty());
    EXPECT_TRUE(xml.select("Games/game").empty());
}

TEST_F(XmlTest, ChildTextReadsTheFirstChildOfThatNameOnly) {
    auto games = xml.select("games/game");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].childText("bundleId"), "com.example.first");
    EXPECT_EQ(games[0].childText("adsEnabled"), "false");
    EXPECT_EQ(games[0].childText("Link"), "https://example.com/first");
    // An element that is present but empty gives an empty string, while an absent one gives
    // nullopt.
    EXPECT_EQ(games[0].childText("promoText"), "");
    EXPECT_EQ(games[0].childText("thumbURL"), std::nullopt);
    EXPECT_EQ(games[1].childText("Link"), std::nullopt);  // names are case-sensitive
    EXPECT_EQ(games[0].attributeInt16("name"), std::nullopt);
}

TEST(ParseInt16, AcceptsSignedSixteenBitDecimalOnly) {
    struct Case {
        const char* text;
        std::optional<int16_t> value;
    };
    // Pairs each limit with its first value outside: 32767 passes and 32768 does not. Spaces
    // around the number are accepted, but not between sign and digits, and trailing characters
    // refuse the whole text.
    const Case cases[] = {
        {"0", 0},          {"42", 42},         {"-7", -7},         {"+5", 5},
        {" 12 ", 12},      {"32767", 32767},   {"-32768", -32768}, {"32768", std::nullopt},
        {"-32769", std::nullopt}, {"", std::nullopt},   {" ", std::nullopt},   {"abc", std::nullopt},
        {"1.5", std::nullopt},    {"0x10", std::nullopt}, {"1e3", std::nullopt}, {"+-5", std::nullopt},
        {"12a", std::nullopt},    {"- 5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::parseInt16(c.text), c.value);
    }
}

TEST(Xml, MalformedDocumentsFailWithAReasonAndLeaveNothingSelected) {
    core::Xml xml;
    // A good parse comes first, so an empty selection after the failure shows that the old
    // document was dropped.
    ASSERT_TRUE(xml.parse("<games><count id=\"1\"/></games>"));
    for (const char* bad : {"<games><game></games>", "", "plain text", "<games id=\"1></games>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(xml.parse(bad));
        EXPECT_FALSE(xml.error().empty());
        EXPECT_TRUE(xml.select("games/count").empty());
    }
}

TEST(Xml, DeclaredEntitiesAreNotExpanded) {
    core::Xml xml;
    ASSERT_TRUE(xml.parse(R"(<!DOCTYPE games [<!ENTITY boom "expanded">]>
<games><game id="1"><bundleId>&boom;</bundleId></game></games>)"))
        << xml.error();
    auto games = xml.select("games/game");
    ASSERT_EQ(games.size(), 1u);
    // The declaration itself is accepted, but the reference comes back as literal text instead of
    // "expanded".
    EXPECT_EQ(games[0].childText("bundleId"), "&boom;");
}

}  // namespace
