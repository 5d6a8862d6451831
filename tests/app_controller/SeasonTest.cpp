// Seasons: a one-episode story plays at once; a story of several shows the season list until a
// choice is remembered with the number of episodes, and again when an episode is published.
#include <fstream>

#include "ControllerTestSupport.h"
#include "host/storage/Prefs.h"
#include "tools/storykit/StoryBuild.h"

namespace Quillora::Testing {
namespace {

struct SeasonTest : ControllerFixture {
    // Builds a story of this many one-chapter episodes: the first is named, the second has no
    // name, the third no name but a thumbnail, the others names again. Gives the built folder.
    std::string Story(int episodes) {
        auto source = dir.Path() / ("seasons" + std::to_string(episodes));
        std::filesystem::create_directories(source);
        std::ofstream drama(source / "drama.story");
        drama << "drama seasons\npackage seasons\nlang en\nplayer Robin\norientation portrait\n";
        for (int e = 1; e <= episodes; ++e) {
            std::string id = "e" + std::to_string(e);
            drama << "episode " << id << (e == 1 ? " The First" : e >= 4 ? " Later" : "") << "\n";
            if (e == 3) drama << "thumbnail moon\n";
            drama << "chapter " << id << "c1 " << id << ".story\n";
            std::ofstream(source / (id + ".story")) << "block start\n: Episode " << e << " begins.\nend chapter\n";
        }
        drama.close();
        std::string out = (source / "built").string();
        EXPECT_TRUE(StoryKit::BuildStory(source.string(), out));
        return out;
    }

    // Answers the language list and the name prompt until the chapter plays or the season list shows.
    bool UntilPlayingOrSeasons() {
        return Until([&] {
            if (!loading->lists.empty()) {
                auto list = loading->lists.back();
                loading->lists.clear();
                list.onChosen(std::string("English"));
            }
            if (menu->nameInputs > 0 && menu->onName) {
                menu->nameInputs = 0;
                menu->onName(std::string());
            }
            return app->Playing() || menu->seasonListShown;
        });
    }

    std::string PlayingChapter() {
        auto save = app->SaveStore()->GetSaveData();
        return save && save->chapterId ? *save->chapterId : "";
    }
};

TEST_F(SeasonTest, OneEpisodePlaysAtOnceAndRemembersNoCount) {
    Serve(Story(1));
    Start();
    ASSERT_TRUE(UntilPlayingOrSeasons());
    EXPECT_TRUE(app->Playing());
    EXPECT_FALSE(menu->seasonListShown);
    EXPECT_FALSE(menu->seasons) << "the menu offers no season choice";
    EXPECT_EQ(PlayingChapter(), "e1c1");
    EXPECT_EQ(Host::Prefs::GetInt(T::AppController::EpisodeCountKey, -1), -1);
}

TEST_F(SeasonTest, ThreeEpisodesAskOnceThenOpenTheSavedEpisodeUntilAFourthIsPublished) {
    Serve(Story(3));
    Start();
    ASSERT_TRUE(UntilPlayingOrSeasons());
    ASSERT_TRUE(menu->seasonListShown) << "the first start of a story of several episodes asks";
    EXPECT_FALSE(app->Playing());
    EXPECT_FALSE(loading->screen);
    ASSERT_TRUE(menu->seasons);
    ASSERT_EQ(menu->seasons->size(), 3u);
    const auto& seasons = *menu->seasons;
    EXPECT_EQ(seasons[0].id, "e1");
    EXPECT_EQ(seasons[0].title, "The First");
    EXPECT_EQ(seasons[1].title, "Season 2") << "no name and no picture";
    EXPECT_FALSE(seasons[1].thumbnail);
    EXPECT_TRUE(seasons[2].thumbnail) << "the picture came through the download list";
    EXPECT_EQ(seasons[2].title, "") << "a picture keeps the empty name";
    EXPECT_EQ(Host::Prefs::GetInt(T::AppController::EpisodeCountKey, -1), -1) << "nothing chosen yet";

    menu->seasonListShown = false;
    seasons[1].onChosen();
    ASSERT_TRUE(UntilPlayingOrSeasons());
    ASSERT_TRUE(app->Playing());
    EXPECT_EQ(PlayingChapter(), "e2c1");
    EXPECT_EQ(app->SaveStore()->GetSaveData()->episodeId, "e2");
    EXPECT_EQ(Host::Prefs::GetInt(T::AppController::EpisodeCountKey, -1), 3);

    // The next start opens the saved episode without asking.
    app.reset();
    Start();
    ASSERT_TRUE(UntilPlayingOrSeasons());
    EXPECT_FALSE(menu->seasonListShown);
    ASSERT_TRUE(app->Playing());
    EXPECT_EQ(PlayingChapter(), "e2c1");

    // A season chosen while a chapter plays: the first episode from its start.
    menu->seasonListShown = false;
    (*menu->seasons)[0].onChosen();
    ASSERT_TRUE(Until([&] { return app->Playing() && PlayingChapter() == "e1c1"; }));
    EXPECT_EQ(app->SaveStore()->GetSaveData()->episodeId, "e1");

    // A fourth episode published: the list shows again.
    app.reset();
    Serve(Story(4));
    menu->seasons.reset();
    Start();
    ASSERT_TRUE(UntilPlayingOrSeasons());
    EXPECT_TRUE(menu->seasonListShown);
    ASSERT_TRUE(menu->seasons);
    EXPECT_EQ(menu->seasons->size(), 4u);
    EXPECT_EQ(menu->seasons->back().title, "Later");
}

} // namespace
} // namespace Quillora::Testing
