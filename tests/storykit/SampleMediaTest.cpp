// The particle effects, the skeletal character and the film storykit makes for the sample: the
// source lines that ask for them, the files as their readers take them, and the sample playing
// them on the stage (two builds of the sample are compared byte for byte in ContentTreeTest).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

extern "C" {
#include <libavformat/avformat.h>
}

#include "StorySession.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"
#include "host/skeletal/DragonBones.h"
#include "player/particles/ParticleFiles.h"
#include "player/stage/DragonbonesNode.h"
#include "player/stage/ParticlesNode.h"
#include "player/stage/Scene2D.h"
#include "player/stage/VideoNode.h"
#include "player/story/StageCommands.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "support/TempDir.h"
#include "tools/storykit/ParticleSynth.h"
#include "tools/storykit/SceneScript.h"
#include "tools/storykit/SkeletonSynth.h"
#include "tools/storykit/StoryBuild.h"
#include "tools/storykit/StoryScript.h"
#include "tools/storykit/VideoSynth.h"

using namespace Quillora;
namespace fs = std::filesystem;
namespace Cmd = Player::Commands::Scene2D;

namespace {

// Parses a chapter only for its mistakes: the chapter itself is dropped and the messages keep the
// order in which the parser reported them, so the size of the result is the number of errors.
std::vector<std::string> ErrorsOf(const std::string& source) {
    std::vector<StoryKit::ParseError> errors;
    StoryKit::ParseChapter(source, "c", errors);
    std::vector<std::string> messages;
    for (const auto& e : errors) messages.push_back(e.message);
    return messages;
}

} // namespace

// The six lines of the block give six commands in source order, the spoken line being the last.
// Each command is cast to its concrete type first, so a line parsed into another kind fails at the
// cast and not at a field.
TEST(SampleMedia, StoryLinesBecomeParticleVideoAndAnimationCommands) {
    std::vector<StoryKit::ParseError> errors;
    auto chapter = StoryKit::ParseChapter(R"(block a
particles harbour fog sea 640 265
particles harbour sparks front 10 20 2 45
video boat front
animate mara wave 1.5
animate mara idle
: Done.
)", "c", errors);
    ASSERT_TRUE(chapter) << errors[0].message;
    const auto& commands = chapter->states[0]->commands;
    ASSERT_EQ(commands.size(), 6u);
    auto fog = std::dynamic_pointer_cast<Cmd::Particles>(commands[0]);
    ASSERT_TRUE(fog);
    // The one name "harbour" gives both paths: the bundle is fx/harbour.json and its atlas
    // fx/harbour_atlas.json.
    EXPECT_EQ(fog->path, "fx/harbour.json");
    EXPECT_EQ(fog->atlasPath, "fx/harbour_atlas.json");
    EXPECT_EQ(fog->emitter, "fog");
    EXPECT_EQ(fog->layer, "sea");
    EXPECT_FLOAT_EQ(fog->y, 265);
    EXPECT_FLOAT_EQ(fog->scale, 1) << "scale and rotation keep their defaults";
    auto sparks = std::dynamic_pointer_cast<Cmd::Particles>(commands[1]);
    ASSERT_TRUE(sparks);
    // The numbers after the layer are x, y, scale and rotation, so "10 20 2 45" gives scale 2 and
    // rotation 45.
    EXPECT_FLOAT_EQ(sparks->scale, 2);
    EXPECT_FLOAT_EQ(sparks->rotation, 45);
    auto video = std::dynamic_pointer_cast<Cmd::Video>(commands[2]);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->path, "video/boat.mp4");
    EXPECT_EQ(video->layer, "front");
    auto wave = std::dynamic_pointer_cast<Cmd::AnimateObject>(commands[3]);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->objectID, "mara");
    EXPECT_EQ(wave->animation, "wave");
    EXPECT_FLOAT_EQ(wave->time, 1.5f);
    auto idle = std::dynamic_pointer_cast<Cmd::AnimateObject>(commands[4]);
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(idle->time, 0) << "no seconds: the animation plays on its own";

    // Each bad line stands between a valid block and a valid spoken line, so the single error must
    // come from it, and one mistake must not set off a second message. Particles are refused with
    // one number as well as with five.
    for (const char* bad : {"particles harbour fog sea 640", "particles harbour fog sea 1 2 3 4 5", "particles harbour",
                            "video boat", "video boat front more", "animate mara", "animate mara wave soon"})
        EXPECT_EQ(ErrorsOf(std::string("block a\n") + bad + "\n: x.\n").size(), 1u) << bad;
}

// An automatic id is the block's name and a running count. The "id" line names only the next
// command and uses up no number, so the line after a.51 is a.2, neither a.3 nor a.52.
TEST(SampleMedia, ExplicitIdsLeaveTheNumberingOfTheOtherCommands) {
    std::vector<StoryKit::ParseError> errors;
    auto chapter = StoryKit::ParseChapter("block a\n: One.\nid a.51\nvideo boat front\n: Two.\n", "c", errors);
    ASSERT_TRUE(chapter);
    const auto& commands = chapter->states[0]->commands;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0]->id, "a.1");
    EXPECT_EQ(commands[1]->id, "a.51");
    EXPECT_EQ(commands[2]->id, "a.2");
}

// The player drops a command timed before the end of the timed changes ahead of the last waiting
// point (the story then waits for ever): what follows a line starts after them.
TEST(SampleMedia, ATimedChangeThatOutlastsItsLineDelaysWhatComesAfterTheLine) {
    std::vector<StoryKit::ParseError> errors;
    auto chapter = StoryKit::ParseChapter("block a\n: One.\nanimate mara wave 1.5\n: Two.\nmove moon 1 2 1 0.5\n"
                                          "jump b\nvideo boat front\nblock b\nmove moon 0 0 1 1\nwait 1\n: Three.\n"
                                          ": Four.\n",
                                          "c", errors);
    ASSERT_TRUE(chapter) << errors[0].message;
    // The six commands of block a are line One, the animation, line Two, the move, the jump and
    // the video; the times below are traced through them.
    const auto& a = chapter->states[0]->commands;
    ASSERT_EQ(a.size(), 6u);
    EXPECT_FLOAT_EQ(a[1]->startTime, 0.1f) << "the animation starts with its line";
    EXPECT_FLOAT_EQ(a[2]->startTime, 0.1f) << "so does the next line";
    // The animation starts at 0.1 and lasts 1.5, so the move waits until 1.6. Line Two alone would
    // have let it start at 0.2.
    EXPECT_FLOAT_EQ(a[3]->startTime, 1.6f) << "after the line: once the animation has ended";
    EXPECT_FLOAT_EQ(a[4]->startTime, 1.6f);
    // The move starts at 1.6 and lasts 0.5, which gives 2.1 for the video behind the jump.
    EXPECT_FLOAT_EQ(a[5]->startTime, 2.1f) << "after a jump: once the move has ended";
    // Times count afresh in each block. The wait makes no command of its own, it only moves the
    // time on, so four source lines leave three commands.
    const auto& b = chapter->states[1]->commands;
    ASSERT_EQ(b.size(), 3u);
    // The move runs from 0 to 1 and the wait also ends at 1, so the delay is not added twice: line
    // Three is at 1.0, not 2.0, and line Four follows 0.1 later.
    EXPECT_FLOAT_EQ(b[1]->startTime, 1.0f) << "a wait as long as the change leaves the times as they were";
    EXPECT_FLOAT_EQ(b[2]->startTime, 1.1f);
}

// Two nodes share the character "mara", one with an animation and one without, to show that nodes
// are described one by one while the list of characters to build names her once.
TEST(SampleMedia, SceneCharacterLineDescribesADragonBonesNode) {
    std::vector<StoryKit::ParseError> errors;
    auto source = StoryKit::ParseScene("canvas 100 100\nlayer front\ncharacter figure front mara idle\n"
                                       "character other front mara\ngroup mara 250 150 1.5 : figure\n",
                                       errors);
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    using Description = Player::Scene2DNodes::DragonbonesNode::Description;
    // Descriptions are held by their base type and keep the order of the source, so index 0 is
    // "figure" and index 1 is "other".
    auto* figure = dynamic_cast<Description*>((*source.scene->descriptions)[0].get());
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->id, "figure");
    EXPECT_EQ(figure->layer, "front");
    EXPECT_EQ(figure->path, "characters/mara_ske.json");
    EXPECT_EQ(figure->animation, "idle");
    // The animation is optional; left out, it stays an empty string and is no error.
    EXPECT_EQ(dynamic_cast<Description*>((*source.scene->descriptions)[1].get())->animation, "");
    EXPECT_EQ(source.characters, std::vector<std::string>{"mara"}) << "each character once";

    for (const char* bad : {"character figure front", "character figure front mara idle extra"}) {
        // The list is emptied before each parse so that the count belongs to this line alone.
        errors.clear();
        StoryKit::ParseScene(std::string("canvas 10 10\nlayer front\n") + bad + "\n", errors);
        EXPECT_EQ(errors.size(), 1u) << bad;
    }
}

// Makes the bundle in memory and reads it back with the player's own readers, then follows the
// names that tie the parts together: emitter to atlas frame, emitter to child emitter, atlas to
// picture. An unknown effect name gives no files.
TEST(SampleMedia, TheParticleBundleAndItsAtlasReadWithEveryFrameInsideThePicture) {
    EXPECT_FALSE(StoryKit::MakeParticles("smoke", "x.png"));
    auto files = StoryKit::MakeParticles("harbour", "harbour_atlas.png");
    ASSERT_TRUE(files);
    std::string error;
    auto bundle = Player::Particles::ParticleFiles::ReadBundle(files->bundle, &error);
    ASSERT_TRUE(bundle) << error;
    auto atlas = Player::Particles::ParticleFiles::ReadAtlas(files->atlas, &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->meta.image, "harbour_atlas.png");
    for (const char* name : {"fog", "sparks"}) {
        const auto* emitter = bundle->FindEmitter(std::string(name));
        ASSERT_NE(emitter, nullptr) << name;
        // The emitter's componentID is the key of its frame in the atlas, so renaming either side
        // alone breaks this link.
        EXPECT_NE(atlas->FindFrame(emitter->particleSettings.componentID), nullptr) << name;
    }
    EXPECT_TRUE(bundle->FindEmitter("fog")->infinite);
    EXPECT_FALSE(bundle->FindEmitter("sparks")->infinite) << "a shower that ends";
    // Children are named by id and must be emitters of the same bundle.
    for (const auto& child : bundle->FindEmitter("fog")->childs) EXPECT_NE(bundle->FindEmitter(child.id), nullptr);
    // A frame may touch the right or bottom edge of the picture but not cross it, hence "less or
    // equal".
    for (const auto& [name, frame] : atlas->frames) {
        EXPECT_LE(frame.frame.x + frame.frame.w, files->picture.width) << name;
        EXPECT_LE(frame.frame.y + frame.frame.h, files->picture.height) << name;
        EXPECT_GT(frame.spriteSourceSize.w, 0) << name;
    }
}

TEST(SampleMedia, TheCharacterReadsWithoutWarningsAndEveryPartIsInItsAtlas) {
    EXPECT_FALSE(StoryKit::MakeCharacter("ghost"));
    auto files = StoryKit::MakeCharacter("mara");
    ASSERT_TRUE(files);
    // The capture starts before the files are parsed and read, so a warning from any of these
    // steps ends up in it.
    Host::LogCapture log;
    auto armatureJson = Host::Skeletal::ParseJsonObject(files->armature);
    auto atlasJson = Host::Skeletal::ParseJsonObject(files->atlas);
    ASSERT_TRUE(armatureJson && atlasJson);
    auto file = Host::Skeletal::ReadDragonBonesFile(*armatureJson, "mara", 1);
    auto atlas = Host::Skeletal::ReadDragonBonesAtlas(*atlasJson, "mara", 1);
    ASSERT_TRUE(file && atlas);
    EXPECT_TRUE(log.Entries().empty()) << "nothing of the file is skipped";
    // The atlas names its picture by file name, so the picture has to be written as mara_tex.png
    // to be found.
    EXPECT_EQ((*atlasJson)["imagePath"], "mara_tex.png");
    const auto* armature = file->FindArmature("mara");
    ASSERT_NE(armature, nullptr);
    const auto& data = **armature;
    const auto* idle = data.FindAnimation("idle");
    const auto* wave = data.FindAnimation("wave");
    ASSERT_TRUE(idle && wave);
    // In DragonBones data a playTimes of 0 means repeat without end, while 1 plays the animation
    // once.
    EXPECT_EQ(idle->playTimes, 0) << "idle loops";
    EXPECT_EQ(wave->playTimes, 1);
    EXPECT_GT(wave->duration, 1.0f);
    // Counts the displays over all skins while checking that each one's path finds a region inside
    // the picture. A slot without a part makes the total smaller than the number of slots, and a
    // slot with two makes it larger.
    std::size_t displays = 0;
    for (const auto& skin : data.skins)
        for (const auto& slot : skin.slots)
            for (const auto& display : slot) {
                ++displays;
                const auto* region = atlas->FindRegion(display.path);
                ASSERT_NE(region, nullptr) << display.path;
                EXPECT_LE(region->x + region->width, files->picture.width) << display.path;
                EXPECT_LE(region->y + region->height, files->picture.height) << display.path;
            }
    EXPECT_EQ(displays, data.slots.size()) << "every slot shows a part";
}

// Encodes the film twice under different scratch names and compares the bytes, so neither the name
// nor the moment of encoding may leave a trace in the file. An unknown film name gives an empty
// result.
TEST(SampleMedia, TheFilmDecodesAtItsSizeAndIsTheSameOnEveryEncoding) {
    Testing::TempDir folder{"sample-film"};
    std::string error;
    EXPECT_TRUE(StoryKit::MakeVideo("storm", folder / "x.part", error).empty());
    auto first = StoryKit::MakeVideo("boat", folder / "a.part", error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_EQ(StoryKit::MakeVideo("boat", folder / "b.part", error), first);
    EXPECT_FALSE(fs::exists(folder / "a.part")) << "the scratch file is removed";
    fs::path film = folder.Path() / "boat.mp4";
    // libavformat opens the film by path, so the bytes go to disk first. The stream is a temporary
    // that closes at the end of this statement, which has the whole file written before it is
    // opened.
    std::ofstream(film, std::ios::binary).write(reinterpret_cast<const char*>(first.data()), std::streamsize(first.size()));
    AVFormatContext* input = nullptr;
    ASSERT_EQ(avformat_open_input(&input, film.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    ASSERT_EQ(input->nb_streams, 1u) << "pictures only";
    const AVCodecParameters* video = input->streams[0]->codecpar;
    EXPECT_EQ(video->codec_id, AV_CODEC_ID_MPEG4);
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 180);
    // The duration is counted in units of AV_TIME_BASE, a million to the second, so about
    // 3,000,000 is the expected 3 seconds, give or take a tenth.
    EXPECT_NEAR(double(input->duration) / AV_TIME_BASE, 3.0, 0.1);
    avformat_close_input(&input);
}

// The local session plays the sample: the fog rolls in, Mara stands on the quay as a skeletal
// node, and in chapter 2 the sparks fly and the film plays, each as its node on the stage.
TEST(SampleMedia, TheSamplePlaysFogMaraSparksAndTheFilmOnTheStage) {
    Testing::TempDir folder{"sample-media-play"};
    ASSERT_TRUE(StoryKit::BuildStory(QUILLORA_SAMPLE_DIR, folder.Path().string()));
    // The provider is shared by the whole process, so it is set before the session starts to load
    // and cleared again at the end of the test.
    Player::ResourceProvider::SetProvider(std::make_shared<Player::LocalDirResourceProvider>(folder.Path().string()));
    {
        // The inner block destroys the log capture and the loop while the provider and the folder
        // still exist.
        Host::TestLoop loop;
        Host::LogCapture log;
        testing::internal::CaptureStdout();
        PlayerApp::StorySession::Options options;
        options.autoDelay = 0.2f;
        auto* session = PlayerApp::StorySession::CreatePlayScene(options);
        std::set<std::string> seen;
        // Notes which kinds of node are on the stage at this moment. The set only grows, so a node
        // that shows for a short while still counts after it is gone.
        auto look = [&] {
            auto* stage = Player::Scene2D::Instance();
            // The stage or its objects may not exist yet in the first frames; such a frame is
            // passed over.
            if (!stage || !stage->Objects()) return;
            for (const auto& entry : *stage->Objects()) {
                // Hidden objects do not count: a node that is loaded but never shown must not
                // satisfy the test.
                if (!entry.object->IsVisible()) continue;
                for (const auto& node : entry.object->root->Children()) {
                    if (dynamic_cast<Player::Scene2DNodes::ParticlesNode::Instance*>(node.get())) seen.insert("particles");
                    if (dynamic_cast<Player::Scene2DNodes::VideoNode::Instance*>(node.get())) seen.insert("video");
                }
                // Mara is looked up by her object's id and her node's name. If the node is missing
                // or of another type the cast gives null and nothing is noted, so renaming either
                // in the sample makes this test fail.
                if (entry.id == "mara" &&
                    dynamic_cast<Player::Scene2DNodes::DragonbonesNode::Instance*>(entry.object->root->FindNode("mara_figure")))
                    seen.insert("mara");
            }
        };
        bool finished = loop.RunUntil(
            [&] {
                // Looking comes before the question whether the session has finished, so the last
                // frame is examined too.
                look();
                return session->Finished();
            },
            30 * 600);
        // The captured output is fetched before the checks, which ends the capture and lets a
        // failing check print what the session wrote.
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(finished) << out;
        // The sets must be equal, so one missing kind is enough to fail.
        EXPECT_EQ(seen, (std::set<std::string>{"mara", "particles", "video"})) << out;
        EXPECT_EQ(log.Count(Host::LogLevel::Error), 0u);
        EXPECT_EQ(log.Count(Host::LogLevel::Warning), 0u);
        // The loop is reset while the provider is still set, so the scene is torn down before its
        // source of files goes away.
        Host::Loop::Reset();
    }
    Player::ResourceProvider::SetProvider(nullptr);
}
