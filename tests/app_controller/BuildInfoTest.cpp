// The build's identity published to the crash reporter from the "build-info" text.
#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "host/services/CrashReporter.h"
#include "platform/CrashMetadata.h"

namespace Quillora::Testing {
namespace {

using PlayerApp::BuildInfo;

// The metadata outlives a row, so it is cleared before Initialize; otherwise a value published by
// one row could satisfy or spoil the next.
TEST(BuildInfo, PublishesTheBuildIdAndCommitOrUnknown) {
    struct Case {
        std::optional<std::string> text;
        // No value means the key was not published, while an empty string means it was published
        // empty. An object without "buildID" gives "", the array "[1, 2]" publishes neither key,
        // and text that does not parse gives "unknown" with no commit.
        std::optional<std::string> buildId, commit; // what the reporter holds afterwards
    };
    for (const Case& c : {Case{std::nullopt, std::nullopt, std::nullopt},
                          Case{R"({"buildID": "1.0-Release", "gitCommit": "abc123", "date": "2026-12-30"})", "1.0-Release",
                               "abc123"},
                          Case{R"({"buildID": "b", "gitCommit": "c", "extra": 1})", "b", "c"},
                          Case{R"({"gitCommit": "c"})", "", "c"},
                          Case{"[1, 2]", std::nullopt, std::nullopt},
                          Case{"not json {", "unknown", std::nullopt}}) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        Player::Tellcore::CrashMetadata::Clear();
        BuildInfo::Initialize(c.text);
        auto reporter = Host::CrashReporter::Platform();
        EXPECT_EQ(reporter->GetUserMetadata(BuildInfo::BuildIdKey), c.buildId);
        EXPECT_EQ(reporter->GetUserMetadata(BuildInfo::CommitKey), c.commit);
    }
    // The build wrote its own text.
    auto own = BuildInfo::Resource();
    // The asserts stop the test before an empty result is dereferenced.
    ASSERT_TRUE(own);
    auto info = BuildInfo::Parse(*own);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->buildID && !info->buildID->empty());
    EXPECT_TRUE(info->date);
}

} // namespace
} // namespace Quillora::Testing
