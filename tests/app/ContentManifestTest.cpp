/*
 * Checks how manifest XML becomes episodes, chapters, metrics and assets, and how these flatten
 * into one asset list. Small inline documents go through ParseManifest, and the result is compared
 * field by field or as "path=hash" texts. Lists and attributes are optional, so the tests keep
 * absent apart from empty. A log capture opened before a parse shows whether it was silent or
 * reported an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ContentManifest.h"
#include "host/core/Log.h"

namespace Quillora::Player::Tellcore {
namespace {

using Asset = ContentManifest::Asset;

// Renders each asset as "path=hash", with "<null>" for a missing attribute, so that a missing
// value and an empty one differ in a failed comparison.
std::vector<std::string> Paths(const std::vector<Asset>& assets) {
    std::vector<std::string> out;
    for (const Asset& a : assets) out.push_back(a.path.value_or("<null>") + "=" + a.hash.value_or("<null>"));
    return out;
}

TEST(ContentManifest, MapsElementsAndAttributesInAnyOrder) {
    // Holds decoys: an episode list inside an unknown element, an unknown attribute, foreign
    // elements within lists, and an asset with its hash before its path.
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest data="drama.dat" extra="ignored">
  <unknown><episodes><episode/></episodes></unknown>
  <episodes>
    <episode>
      <chapters>
        <chapter canvas="" path="c1.dat">
          <metrics><m k="choice1" v="12"/><m k="only-key"/><other/></metrics>
          <assets><asset path="img/a.png" hash="h1"/></assets>
        </chapter>
        <chapter/>
      </chapters>
      <assets><asset hash="e1" path="music/theme.ogg"/><notAnAsset path="x"/></assets>
    </episode>
    <episode/>
  </episodes>
</manifest>)";
    Host::LogCapture log;
    auto m = ContentManifest::ParseManifest(text);
    ASSERT_TRUE(m);
    // Unknown elements and attributes are skipped without a log line.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(m->data, "drama.dat");
    ASSERT_TRUE(m->episodes);
    ASSERT_EQ(m->episodes->size(), 2u) << "only the real list's episodes";
    const auto& e1 = (*m->episodes)[0];
    ASSERT_TRUE(e1.assets && e1.chapters);
    EXPECT_EQ(Paths(*e1.assets), (std::vector<std::string>{"music/theme.ogg=e1"}));
    ASSERT_EQ(e1.chapters->size(), 2u);
    const auto& c1 = (*e1.chapters)[0];
    EXPECT_EQ(c1.path, "c1.dat");
    EXPECT_EQ(c1.canvas, "") << "an empty attribute is the empty text";
    ASSERT_TRUE(c1.metrics);
    // The metric without a value still counts, while the foreign element beside it does not.
    ASSERT_EQ(c1.metrics->size(), 2u);
    EXPECT_EQ((*c1.metrics)[0].k, "choice1");
    EXPECT_EQ((*c1.metrics)[0].v, "12");
    EXPECT_EQ((*c1.metrics)[1].v, std::nullopt) << "a missing attribute is null";
    const auto& c2 = (*e1.chapters)[1];
    EXPECT_EQ(c2.path, std::nullopt);
    EXPECT_FALSE(c2.assets) << "a missing list is absent";
    EXPECT_FALSE(c2.metrics);
    // An empty episode keeps its place in the list, with both of its lists absent.
    EXPECT_FALSE((*m->episodes)[1].assets);
    EXPECT_FALSE((*m->episodes)[1].chapters);

    auto bare = ContentManifest::ParseManifest("<manifest/>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->data, std::nullopt);
    EXPECT_FALSE(bare->episodes);
    EXPECT_TRUE(bare->AllAssets().empty());
}

TEST(ContentManifest, AllAssetsFlattensInFirstAppearanceOrderWithoutChapterFiles) {
    // "c2.canvas" is listed as an asset in the first episode, but the chapter that names it comes
    // in the second. The chapter files therefore have to be known for the whole manifest before
    // assets are filtered; a single pass in document order would let it through.
    const char* text = R"(<manifest data="d">
  <episodes>
    <episode>
      <assets>
        <asset path="a" hash="1"/><asset path="c2.canvas" hash="x"/><asset path="" hash="empty"/>
        <asset hash="no-path"/><asset path="b" hash="b1"/>
      </assets>
      <chapters>
        <chapter path="c1.dat" canvas="c1.canvas"><assets><asset path="c1.dat" hash="own"/><asset path="d" hash="d1"/></assets></chapter>
      </chapters>
    </episode>
    <episode>
      <chapters>
        <chapter path="c2.dat" canvas="c2.canvas"><assets><asset path="a" hash="2"/></assets></chapter>
        <chapter path="c3.dat"><metrics/></chapter>
      </chapters>
    </episode>
    <episode><assets><asset path="e" hash="e1"/></assets></episode>
  </episodes>
</manifest>)";
    auto m = ContentManifest::ParseManifest(text);
    ASSERT_TRUE(m);
    // "a" keeps its first place with the later hash; chapter files, empty and missing paths go;
    // the episode without chapters and the chapter without assets count as empty lists.
    EXPECT_EQ(Paths(m->AllAssets()), (std::vector<std::string>{"a=2", "b=b1", "d=d1", "e=e1"}));
}

TEST(ContentManifest, EmptyTextIsSilentAndMalformedTextGivesOneErrorLine) {
    {
        Host::LogCapture log;
        EXPECT_FALSE(ContentManifest::ParseManifest(""));
        // A null pointer with length zero counts as empty text, not as an error.
        EXPECT_FALSE(ContentManifest::ParseManifest(nullptr, 0));
        EXPECT_TRUE(log.Entries().empty());
    }
    const std::string deep = std::string(100, '<') + "x";
    // This text is well-formed, so its refusal comes from the nesting depth, 200 levels below the
    // root, and not from the syntax.
    std::string nested = "<manifest>";
    for (int i = 0; i < 200; ++i) nested += "<n>";
    for (int i = 0; i < 200; ++i) nested += "</n>";
    nested += "</manifest>";
    struct Case {
        const char* name;
        std::string text;
    };
    // "manifesto" starts with the right name, so the root has to match in full. The entity "b"
    // would expand to 40 letters, yet the document is refused. The huge attribute is one character
    // over the limit.
    const std::vector<Case> cases = {
        {"not XML", "this is not a manifest"},
        {"wrong root", "<manifesto data=\"d\"/>"},
        {"unclosed element", "<manifest><episodes><episode></episodes></manifest>"},
        {"truncated", "<manifest data=\"d\"><episodes>"},
        {"a UTF-16 byte-order mark on UTF-8 text", "\xFF\xFE<manifest data=\"d\"/>"},
        {"a DTD declaring entities",
         "<!DOCTYPE manifest [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><manifest data=\"&b;\"/>"},
        {"deep nesting", nested},
        {"huge attribute", "<manifest data=\"" + std::string(ContentManifest::MaxAttributeLength + 1, 'x') + "\"/>"},
        {"two roots", "<manifest/><manifest/>"},
        {"only markup openers", deep},
        {"a NUL inside", std::string("<manifest data=\"a\0b\"/>", 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the counts apart. Together, the two counts below
        // mean one entry, an error, with nothing logged beside it.
        Host::LogCapture log;
        EXPECT_FALSE(ContentManifest::ParseManifest(c.text));
        EXPECT_EQ(log.Count(Host::LogLevel::Error), 1u);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, ContentManifest::ErrorPrefix));
    }
}

TEST(ContentManifest, AUtf8ByteOrderMarkAndASeparatorAreAccepted) {
    auto m = ContentManifest::ParseManifest("\xEF\xBB\xBF<manifest data=\"d\"><episodes/></manifest>");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->data, "d");
    ASSERT_TRUE(m->episodes);
    // An empty list element gives a list with no episodes, unlike a manifest without the element,
    // where the list is absent.
    EXPECT_TRUE(m->episodes->empty());
    // The text is read as given: no terminating NUL is needed.
    std::string buffer = "<manifest data=\"cut\"/>GARBAGE";
    // Leaves off the 7 letters of "GARBAGE", which still follow in memory. A parser that read on
    // to the NUL would meet text after the root.
    auto cut = ContentManifest::ParseManifest(buffer.data(), buffer.size() - 7);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->data, "cut");
}

} // namespace
} // namespace Quillora::Player::Tellcore
