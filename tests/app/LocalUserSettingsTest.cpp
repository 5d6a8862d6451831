/*
 * Checks that LocalUserSettings gives defaults when there is no file, stores and reloads its
 * values, and accepts files written with older names or fewer members. Read returns a record in
 * each of these situations, even for a damaged file, and that record remembers its name so that
 * Write can store it again. Older files are imitated with hand-built binary images, damaged ones
 * with bytes put directly in place of a stored copy.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppRecords.h"
#include "app/LocalUserSettings.h"
#include "resources/BinaryImage.h"

namespace Quillora::Player::Tellcore {
namespace {

using Testing::BinaryImage;

struct LocalUserSettingsTest : ::testing::Test {
    void SetUp() override { Testing::ClearAppFiles(); }
    void TearDown() override { Testing::ClearAppFiles(); }
};

// Shared by the first start and the damaged files, so both must end with the same values.
void ExpectDefaults(const LocalUserSettings& s) {
    EXPECT_EQ(s.language, std::nullopt);
    EXPECT_EQ(s.mainVolume, 1.0f);
    EXPECT_FLOAT_EQ(s.textBackgroundAlpha, 0.6f);
    EXPECT_EQ(s.autoModeSpeed, 0.5f);
    EXPECT_TRUE(s.textAnimation);
    EXPECT_EQ(s.lastAskedForReviewTime, 0);
    EXPECT_FALSE(s.userReviewedAsPerfect);
}

TEST_F(LocalUserSettingsTest, FirstStartGivesDefaultsAndWriteCreatesTheFile) {
    auto settings = LocalUserSettings::Read(LocalUserSettings::FileName);
    ASSERT_TRUE(settings);
    ExpectDefaults(*settings);
    // Reading creates nothing on disk; the file appears only with Write.
    EXPECT_FALSE(Host::Storage::IsFile(Testing::StoredPath("cfg.dat")));

    settings->language = "Русский";
    settings->mainVolume = 0.25f;
    settings->autoModeSpeed = 0.9f;
    settings->textAnimation = false;
    settings->lastAskedForReviewTime = 1700000000;
    settings->userReviewedAsPerfect = true;
    ASSERT_TRUE(settings->Write());

    auto again = LocalUserSettings::Read("cfg.dat");
    EXPECT_EQ(again->language, "Русский");
    // 0.25 is exact in binary, so plain equality will do; 0.9f below is compared with tolerance.
    EXPECT_EQ(again->mainVolume, 0.25f);
    EXPECT_FLOAT_EQ(again->autoModeSpeed, 0.9f);
    EXPECT_FALSE(again->textAnimation);
    EXPECT_EQ(again->lastAskedForReviewTime, 1700000000);
    EXPECT_TRUE(again->userReviewedAsPerfect);
    EXPECT_EQ(again->StoredName(), "cfg.dat");

    // The type table names the record and its seven members, the speed under the engine's name.
    BinaryValue tree = BinarySerializer::Deserialize(*LocalDataStore::Read("cfg.dat"));
    EXPECT_EQ(*tree.Find(BinaryValue::TypeKey)->AsText(), LocalUserSettings::TypeName);
    // Seven members plus the type key make eight entries, so a member added to the record changes
    // this count.
    EXPECT_EQ(tree.AsMap()->size(), 8u);
    EXPECT_TRUE(tree.Find("autoModeSpeed"));
    EXPECT_FALSE(tree.Find("autoSpeed"));
}

// Members are matched by name, so a missing one keeps its default and an unknown one is skipped.
TEST_F(LocalUserSettingsTest, OlderAndPartialFilesKeepDefaultsForWhatTheyLack) {
    struct Case {
        const char* name;
        BinaryImage image;
        float autoSpeed;
        bool textAnimation;
        std::optional<std::string> language;
    };
    std::vector<Case> cases;
    {
        BinaryImage i;  // no textAnimation
        // Values follow the order of the names in the row: 0.7 is the speed, "English" the
        // language and 0.3 the volume.
        i.Row(LocalUserSettings::TypeName, {"autoModeSpeed", "language", "mainVolume"})
            .Record(0).Float(0.7f).Text("English").Float(0.3f);
        cases.push_back({"a file that lacks textAnimation", i, 0.7f, true, "English"});
    }
    {
        BinaryImage i;  // the speed under its older name, an unknown member, an older type name
        i.Row("Quillora.Player.Tellcore.UserSettings", {"autoSpeed", "language", "newThing"})
            .Record(0).Float(0.2f).Text("Deutsch").Int(3);
        cases.push_back({"an older type name with autoSpeed", i, 0.2f, true, "Deutsch"});
    }
    {
        BinaryImage i;  // both names: the engine's wins
        // The speeds differ, 0.8 and 0.1, so the result shows which name was used. The integer 0
        // is read as false for textAnimation.
        i.Row(LocalUserSettings::TypeName, {"autoModeSpeed", "autoSpeed", "textAnimation"})
            .Record(0).Float(0.8f).Float(0.1f).Int(0);
        cases.push_back({"both speed names", i, 0.8f, false, std::nullopt});
    }
    {
        BinaryImage i;  // a whole-number speed
        // An integer 1 must be converted to 1.0; ignoring it would leave the default 0.5.
        i.Row(LocalUserSettings::TypeName, {"autoSpeed"}).Record(0).Int(1);
        cases.push_back({"autoSpeed as an integer", i, 1.0f, true, std::nullopt});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files are not cleared between cases, so each write has to replace the current one.
        ASSERT_TRUE(LocalDataStore::Write("cfg.dat", c.image.Image()));
        auto s = LocalUserSettings::Read("cfg.dat");
        EXPECT_FLOAT_EQ(s->autoModeSpeed, c.autoSpeed);
        EXPECT_EQ(s->textAnimation, c.textAnimation);
        EXPECT_EQ(s->language, c.language);
        EXPECT_FLOAT_EQ(s->textBackgroundAlpha, 0.6f);
    }
}

TEST_F(LocalUserSettingsTest, DamagedFilesFallBackToTheBackupThenDefaults) {
    LocalUserSettings first;
    first.language = "first";
    ASSERT_TRUE(LocalDataStore::Write("cfg.dat", *WriteRecordImage(first)));
    LocalUserSettings second;
    second.language = "second";
    // The second write moves "first" into the backup.
    ASSERT_TRUE(LocalDataStore::Write("cfg.dat", *WriteRecordImage(second)));

    Testing::PutFile("cfg.dat", LocalDataStore::Pack(ByteArray{'n', 'o', 'p', 'e'}));
    EXPECT_EQ(LocalUserSettings::Read("cfg.dat")->language, "first");
    // The current file is still the damaged one: the read above took "first" from the backup
    // without restoring it. With the backup emptied as well, only defaults remain.
    Testing::PutFile("cfg.dat.backup", {});
    ExpectDefaults(*LocalUserSettings::Read("cfg.dat"));
    // A write of a record read from nothing stores under the same name.
    EXPECT_TRUE(LocalUserSettings::Read("cfg.dat")->Write());
    ExpectDefaults(*LocalUserSettings::Read("cfg.dat"));
    // A name that leaves the data folder still yields a record to work with, but storing it is
    // refused.
    EXPECT_FALSE(LocalUserSettings::Read("../outside.dat")->Write());
}

} // namespace
} // namespace Quillora::Player::Tellcore
