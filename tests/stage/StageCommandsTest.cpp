/*
 * Drives stage commands through a timeline and checks both the entries they schedule and what
 * those entries do to objects, camera and layers. Helpers build commands with a start time and a
 * duration; the fixture's Play prepares them and has already carried out those at time 0 when it
 * returns, and Advance then plays a window of seconds. Many expectations rest on two values: the
 * current one, which a lerp changes at each step, and the committed one, which an end or instant
 * event writes and the next lerp starts from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/render/Image.h"
#include "player/engine/Timeline.h"
#include "player/stage/AnchorNode.h"
#include "player/stage/ObjectImposter.h"
#include "player/particles/ParticleEffect.h"
#include "player/stage/ParticleCommandSpawner.h"
#include "player/stage/ParticlesNode.h"
#include "support/MemoryProvider.h"
#include "support/TempDir.h"
#include "player/stage/StageSpawners.h"
#include "player/stage/VideoNode.h"
#include "stage/StageFixture.h"

using namespace Quillora::Player;
using namespace Quillora::Testing;
namespace Cmd = Quillora::Player::Commands::Scene2D;

namespace {

// Builds a command of type C that starts at the given second.
template <class C>
std::shared_ptr<C> Make(float at, float time = 0) {
    auto c = std::make_shared<C>();
    c->startTime = at;
    // Some commands have no duration. The check is made at compile time, so the assignment is not
    // even compiled for those, and a time passed for them is dropped.
    if constexpr (requires { c->time; }) c->time = time;
    return c;
}

// A duration of 0 makes this an instant jump, which the tests use to place objects before the
// motion they check.
std::shared_ptr<Cmd::MoveObjectXY> MoveXY(std::string object, float x, float y, float scale, float at, float time) {
    auto c = Make<Cmd::MoveObjectXY>(at, time);
    c->objectID = std::move(object);
    c->x = x, c->y = y, c->scale = scale;
    return c;
}

std::shared_ptr<Cmd::MoveObjectID> MoveTo(std::string object, std::string target, std::string anchor, float at,
                                          float time) {
    auto c = Make<Cmd::MoveObjectID>(at, time);
    c->objectID = std::move(object);
    c->targetID = std::move(target);
    c->anchor = std::move(anchor);
    return c;
}

std::shared_ptr<Cmd::SetObjectColor> Color(std::string object, float r, float g, float b, float s, float at,
                                           float time) {
    auto c = Make<Cmd::SetObjectColor>(at, time);
    c->objectID = std::move(object);
    c->r = r, c->g = g, c->b = b, c->saturation = s;
    return c;
}

std::shared_ptr<Scene2DNodes::AnchorNode::Description> Anchor(std::string id, float x, float y, float scale) {
    auto d = std::make_shared<Scene2DNodes::AnchorNode::Description>();
    d->id = std::move(id);
    d->layer = "bg";
    d->x = x, d->y = y, d->scale = scale;
    return d;
}

// Expected times go through the timeline's own conversion, so a value such as 1.1 s, which a float
// cannot hold exactly, rounds here just as it does in the timeline.
std::int32_t Ms(float seconds) { return Timeline::ToMilliseconds(seconds); }

// The entries of the timeline's segment, one word each: E (event) or L (lerp), "id" when it
// carries the command's id, its time in ms, a lerp's end and order.
std::string Entries(const Timeline& timeline, const std::string& commandId) {
    // A move from 1 s over 0.5 s reads "Lid@1000..1500/0 E-@1500 ", with a blank after each word,
    // the last one too. Only the last segment is read, and there has to be one.
    std::string out;
    for (const auto& e : timeline.segments.back()->events) {
        auto* lerp = dynamic_cast<const TimelineLerp*>(e.get());
        out += lerp ? "L" : "E";
        out += e->id.empty() ? "-" : e->id == commandId ? "id" : "other";
        out += "@" + std::to_string(e->time);
        if (lerp) out += ".." + std::to_string(lerp->end) + "/" + std::to_string(lerp->order);
        out += " ";
    }
    return out;
}

// A duration of exactly 0.001 s still counts as instant here and gives one event with the
// command's id. Longer moves and colours give a lerp with the id and an end event without one;
// follows, the shake and the timed animation have no end event. The number after the slash is the
// lerp's order: 0 for plain moves, 1 for following an object, 16 for a camera aimed at an object
// and 17 for the shake.
TEST(StageCommands, EachCommandSchedulesItsEntriesWithThresholdsAndOrders) {
    StageFixture f;
    f.Install({Layer("bg")}, {});
    const std::string at = std::to_string(Ms(1));
    // A lerp's end is the converted start plus the converted duration, while the end event's time
    // is the converted sum. The table spells both out in that way, since rounding could set them
    // apart for other numbers.
    const std::string half = std::to_string(Ms(1) + Ms(0.5f));
    struct Case {
        const char* name;
        CommandPtr command;
        std::string entries;
    };
    auto cameraId = Make<Cmd::MoveCameraID>(1, 0.5f);
    auto cameraIds = Make<Cmd::MoveCameraIDS>(1, 0.5f);
    const std::vector<Case> cases = {
        {"move at the threshold is instant", MoveXY("o", 0, 0, 1, 1, 0.001f), "Eid@" + at + " "},
        {"move over time", MoveXY("o", 0, 0, 1, 1, 0.5f), "Lid@" + at + ".." + half + "/0 E-@" + std::to_string(Ms(1.5f)) + " "},
        {"follow", Make<Cmd::FollowObject>(1, 0.5f), "Lid@" + at + ".." + half + "/1 "},
        {"flip", Make<Cmd::FlipObject>(1), "Eid@" + at + " "},
        {"front", Make<Cmd::PushObjectFront>(1), "Eid@" + at + " "},
        {"colour instant", Color("o", 1, 0, 0, 1, 1, 0.001f), "Eid@" + at + " "},
        {"colour over time", Color("o", 1, 0, 0, 1, 1, 0.5f), "Lid@" + at + ".." + half + "/0 E-@" + std::to_string(Ms(1.5f)) + " "},
        {"animate instant", Make<Cmd::AnimateObject>(1, 0), "Eid@" + at + " "},
        {"animate over time: no end event", Make<Cmd::AnimateObject>(1, 0.5f), "Lid@" + at + ".." + half + "/0 "},
        {"clickable", Make<Cmd::SetObjectClickable>(1), "Eid@" + at + " "},
        {"camera to a point", Make<Cmd::MoveCameraXY>(1, 0.5f), "Lid@" + at + ".." + half + "/0 E-@" + std::to_string(Ms(1.5f)) + " "},
        {"camera to an object", cameraId, "Lid@" + at + ".." + half + "/16 E-@" + std::to_string(Ms(1.5f)) + " "},
        {"camera to an object, with a scale", cameraIds, "Lid@" + at + ".." + half + "/16 E-@" + std::to_string(Ms(1.5f)) + " "},
        {"camera instant", Make<Cmd::MoveCameraXY>(1, 0), "Eid@" + at + " "},
        {"camera follow", Make<Cmd::CameraFollow>(1, 0.5f), "Lid@" + at + ".." + half + "/16 "},
        {"shake", Make<Cmd::ShakeCamera>(1, 0.5f), "Lid@" + at + ".." + half + "/17 "},
        {"layer colour instant", Make<Cmd::CameraColor>(1, 0.001f), "Eid@" + at + " "},
        {"layer colour over time", Make<Cmd::CameraColor>(1, 0.5f), "Lid@" + at + ".." + half + "/0 E-@" + std::to_string(Ms(1.5f)) + " "},
        {"particles", Make<Cmd::Particles>(1), "Eid@" + at + " "},
        {"video", Make<Cmd::Video>(1), "Eid@" + at + " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh timeline per case, so the entries read back are those of this command alone.
        Timeline timeline;
        ASSERT_TRUE(f.Stage().Apply(timeline, c.command, f.assets));
        EXPECT_EQ(Entries(timeline, c.command->id), c.entries);
    }
    // Object transitions: below 0.001 s instant, from 0.001 s on over time, every entry with the id.
    auto transition = [](float time, Cmd::ObjectTransition::Type type, bool out) {
        auto c = Make<Cmd::ObjectTransition>(1, time);
        c->type = type;
        c->outTransition = out;
        return c;
    };
    using Type = Cmd::ObjectTransition::Type;
    Timeline timeline;
    auto instant = transition(0.0009f, Type::Fade, false);
    f.Stage().Apply(timeline, instant, f.assets);
    EXPECT_EQ(Entries(timeline, instant->id), "Eid@" + at + " ");
    // Only the kinds and ids are compared here, not the times. A flip gets by with a start event
    // and its lerp, while the fade and the pop also need an event at the end.
    for (auto [type, out, entries] : {std::tuple{Type::Fade, false, std::string("Eid Lid Eid")},
                                      std::tuple{Type::Flip, false, std::string("Eid Lid")},
                                      std::tuple{Type::PopLeft, true, std::string("Eid Lid Eid")}}) {
        Timeline t;
        auto c = transition(0.5f, type, out);
        f.Stage().Apply(t, c, f.assets);
        std::string kinds;
        for (const auto& e : t.segments.back()->events)
            kinds += std::string(kinds.empty() ? "" : " ") + (dynamic_cast<const TimelineLerp*>(e.get()) ? "L" : "E") +
                     (e->id == c->id ? "id" : "-");
        EXPECT_EQ(kinds, entries);
    }
}

// Plays the entries of (from, to] in seconds, as one timeline advance.
void Advance(Timeline& timeline, float from, float to) { timeline.Advance(Ms(from), Ms(to)); }

// Object a moves toward b while b itself jumps, which shows that the target is looked up again at
// each step, whereas the starting place stays the committed one until the move has ended.
TEST(StageCommands, MovesAimAtTheTargetOfEachStepAndStartFromTheCommittedPlace) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p"), Group("g", {Probe("q"), Anchor("head", 10, 20, 3)})});
    CommandList commands{AddObject("a", "p"),
                         AddObject("b", "g"),
                         MoveXY("b", 100, 50, 2, 0, 0),
                         MoveTo("a", "b", "", 1, 1),
                         MoveXY("b", 200, 0, 1, 1.25f, 0),
                         MoveXY("a", 0, 0, 1, 3, 1),
                         MoveTo("b", "a", "head", 5, 0)};
    f.Play(commands);
    SceneObject& a = f.Object("a");
    SceneObject& b = f.Object("b");
    // Play has already carried out the move at time 0, before any advance.
    EXPECT_FLOAT_EQ(b.root->GetX(), 100);
    EXPECT_FLOAT_EQ(b.root->GetScale(), 2);
    // The move runs from 1 s to 2 s, so at 1.1 s a tenth of the way to x = 100 is done.
    Advance(*f.timeline, 0, 1.1f);
    EXPECT_NEAR(a.root->GetX(), 100 * 0.1f, 0.2f); // toward b at (100, 50)
    // b jumps to (200, 0) at 1.25 s, after a's step of that window: a aims at b's old place.
    Advance(*f.timeline, 1.1f, 1.5f);
    EXPECT_NEAR(a.root->GetX(), 50, 0.2f);
    Advance(*f.timeline, 1.5f, 1.6f);
    // The progress is 0.6 and is measured from the committed x = 0, not from the 50 shown just
    // before, so a is at 200 * 0.6 = 120.
    float t = static_cast<float>(Ms(1.6f) - Ms(1)) * 0.001f;
    EXPECT_NEAR(a.root->GetX(), 200 * t, 0.01f);
    EXPECT_NEAR(a.root->GetXY().y, 0, 0.01f);
    EXPECT_NEAR(a.root->GetScale(), 1, 0.01f);
    Advance(*f.timeline, 1.5f, 2.5f);
    EXPECT_FLOAT_EQ(a.moveTarget->x, 200); // the end commits where the target is then
    Advance(*f.timeline, 2.5f, 3.5f);
    EXPECT_NEAR(a.root->GetX(), 100, 0.2f); // from the committed 200 toward 0
    // Toward an anchor: its place in canvas units, the target's scale times the anchor's.
    b.root->SetXY(150, 75);
    // With b at scale 1 the anchor's offset counts in full: 150 + 10 = 160, 75 + 20 = 95, and the
    // scale is 1 * 3 = 3.
    b.root->SetScale(1);
    a.root->SetXY(0, 0);
    // The command is resolved directly, without a timeline, to look at the target alone.
    Cmd::MoveObjectID toHead;
    toHead.targetID = "b";
    toHead.anchor = "head";
    Scene2D::MoveTarget head = f.Stage().ResolveObjectMove(toHead);
    EXPECT_NEAR(head.x, 160, 1e-3f);
    EXPECT_NEAR(head.y, 95, 1e-3f);
    EXPECT_NEAR(head.scale, 3, 1e-5f);
    toHead.anchor = "q"; // not an anchor: the object's own place
    Scene2D::MoveTarget own = f.Stage().ResolveObjectMove(toHead);
    EXPECT_FLOAT_EQ(own.x, 150);
    EXPECT_FLOAT_EQ(own.scale, 1);
    // An unknown target gives the origin at scale 1, so a move to it still has a defined end.
    toHead.targetID = "nobody";
    Scene2D::MoveTarget none = f.Stage().ResolveObjectMove(toHead);
    EXPECT_FLOAT_EQ(none.x, 0);
    EXPECT_FLOAT_EQ(none.scale, 1);
}

// The second lerp runs from 3 s to 4 s and is looked at half way. Its starting colour depends on
// whether the first lerp's end event at 2 s was played, since only that event commits the red.
TEST(StageCommands, AColourLerpStartsFromTheColourCommittedBeforeIt) {
    for (bool jumpedAway : {false, true}) {
        SCOPED_TRACE(jumpedAway ? "first lerp cut short" : "first lerp ended");
        StageFixture f;
        f.Install({Layer("bg")}, {Probe("p")});
        f.Play({AddObject("o", "p"), Color("o", 1, 0, 0, 0.5f, 1, 1), Color("o", 0, 0, 1, 1, 3, 1)});
        SceneObject& o = f.Object("o");
        // Half way through the first lerp the object shows a mixture, which must not become the
        // start of the second one.
        Advance(*f.timeline, 0, 1.5f);
        if (jumpedAway)
            Advance(*f.timeline, 2.5f, 3.5f); // the first end event never fires
        else
            Advance(*f.timeline, 1.5f, 3.5f);
        auto* probe = dynamic_cast<ProbeNode*>(o.root->FindNode("p"));
        // With the end event skipped, the start is still white at saturation 1, so half way to
        // blue gives (0.5, 0.5, 1) and saturation 1. With it played, the start is red at 0.5,
        // which gives (0.5, 0, 0.5) and saturation 0.75.
        Host::Color from = jumpedAway ? Host::Color{1, 1, 1, 1} : Host::Color{1, 0, 0, 1};
        float fromSaturation = jumpedAway ? 1 : 0.5f;
        EXPECT_NEAR(o.color.r, from.r * 0.5f, 0.01f);
        EXPECT_NEAR(o.color.g, from.g * 0.5f, 0.01f);
        EXPECT_NEAR(o.color.b, (from.b + 1) * 0.5f, 0.01f);
        EXPECT_FLOAT_EQ(o.color.a, 1);
        EXPECT_NEAR(o.saturation, (fromSaturation + 1) * 0.5f, 0.01f);
        // The object's colour has to reach its nodes as well, not just its own fields.
        EXPECT_NEAR(probe->color.b, o.color.b, 1e-5f);
    }
    // An instant colour forces alpha 1 and commits at once.
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    f.Play({AddObject("o", "p"), Color("o", 0.2f, 0.4f, 0.6f, 0, 0, 0)});
    // No advance is needed: the command at time 0 has been played, and the committed values are
    // read here, not the shown ones.
    EXPECT_FLOAT_EQ(f.Object("o").baseColor.g, 0.4f);
    EXPECT_FLOAT_EQ(f.Object("o").baseSaturation, 0);
}

TEST(StageCommands, FlipFrontClickAndAnimateActOnTheObject) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    auto flip = [](float at) {
        auto c = Make<Cmd::FlipObject>(at);
        c->objectID = "a";
        return c;
    };
    auto front = Make<Cmd::PushObjectFront>(1);
    front->objectID = "a";
    auto click = Make<Cmd::SetObjectClickable>(1);
    click->objectID = "a";
    click->nextID = "next";
    // A duration of 0 starts the animation and leaves it to play, which the node sees as time -1.
    // The timed one below instead hands the node its progress.
    auto play = Make<Cmd::AnimateObject>(1, 0);
    play->objectID = "a";
    play->animation = "wave";
    auto pose = Make<Cmd::AnimateObject>(2, 1);
    pose->objectID = "a";
    pose->animation = "bow";
    auto ghost = flip(1); // an object that does not exist: nothing
    ghost->objectID = "ghost";
    f.Play({AddObject("a", "p"), AddObject("b", "p"), flip(1), front, click, play, flip(2), pose, ghost});
    SceneObject& a = f.Object("a");
    // a was added first and so starts behind b, which gives the push to the front something to
    // change.
    EXPECT_LT(a.order, f.Object("b").order);
    // A window includes its end, so the commands at exactly 1 s are played here and not again by
    // the next window.
    Advance(*f.timeline, 0, 1);
    EXPECT_TRUE(a.root->GetFlip());
    EXPECT_GT(a.order, f.Object("b").order);
    EXPECT_EQ(a.clickTarget, "next");
    auto* probe = dynamic_cast<ProbeNode*>(a.root->FindNode("p"));
    EXPECT_EQ(probe->animation, "wave");
    EXPECT_FLOAT_EQ(probe->animationTime, -1);
    Advance(*f.timeline, 1, 2.5f);
    EXPECT_FALSE(a.root->GetFlip()); // twice: unmirrored
    EXPECT_EQ(probe->animation, "bow");
    // The pose runs from 2 s to 3 s, so at 2.5 s the node is asked for 0.5.
    EXPECT_NEAR(probe->animationTime, 0.5f, 0.01f);
}

TEST(StageCommands, CameraMovesFollowsAndShakes) {
    StageFixture f;
    // The second layer moves with a factor of 0.5, so camera motion and shake must reach it
    // halved.
    f.Install({Layer("bg"), Layer("far", 0.5f)}, {Group("g", {Probe("q"), Anchor("head", 10, 20, 3)})});
    auto toPoint = Make<Cmd::MoveCameraXY>(0, 0);
    toPoint->x = 10, toPoint->y = 20, toPoint->scale = 2;
    auto toObject = Make<Cmd::MoveCameraIDS>(1, 1);
    toObject->targetID = "a";
    toObject->scale = 5; // not read
    auto follow = Make<Cmd::CameraFollow>(3, 1);
    follow->targetID = "a";
    follow->anchor = "head";
    auto shake = Make<Cmd::ShakeCamera>(5, 1);
    shake->layers = {"bg", "far"};
    shake->amountX = 8;
    shake->amountY = 4;
    Host::Random seeded(42);
    // The generator is a local that dies before the fixture does, so the last line of the test
    // points the stage back to the shared one.
    f.Stage()._random = &seeded;
    f.Play({AddObject("a", "g"), MoveXY("a", 150, 75, 1, 0, 0), toPoint, toObject, follow, shake});
    CameraNode& camera = *f.Stage().GetCameraNode();
    // On the 200 wide canvas: (1 - 2) * 0.5 * 200 - 10 * 2 = -120. The first part keeps the zoom
    // centred, the second is the camera's place in zoomed units.
    EXPECT_FLOAT_EQ(camera.GetX(), (1 - 2) * 0.5f * 200 - 10 * 2);
    EXPECT_FLOAT_EQ(camera.GetScale(), 2);
    Advance(*f.timeline, 0, 2.5f);
    const Cmd::MoveCameraXY* target = f.Stage().CameraTarget();
    // The canvas is 200 x 100, so half of it is taken off the object's place: x = 150 - 100 = 50
    // and y = 75 - 50 = 25.
    EXPECT_FLOAT_EQ(target->x, 150 - 100); // centred on the object, its scale
    EXPECT_FLOAT_EQ(target->y, 75 - 50);
    EXPECT_FLOAT_EQ(target->scale, 1);
    Advance(*f.timeline, 2.5f, 3.5f); // following the anchor: its place, zoomed to its scale
    // The pointer taken earlier is read again, since following updates the camera target in place.
    // The anchor adds its offset and scale to the object's: 150 + 10 - 100 = 60, 75 + 20 - 50 =
    // 45, scale 3.
    EXPECT_NEAR(target->x, 160 - 100, 1e-3f);
    EXPECT_NEAR(target->y, 95 - 50, 1e-3f);
    EXPECT_NEAR(target->scale, 3, 1e-4f);
    EXPECT_NEAR(camera.GetScale(), 3, 1e-4f);

    // The same seed gives the same numbers, so the test can work out the shake by drawing along,
    // as long as it draws in the same order and with the same ranges.
    Host::Random replay(42);
    Host::GameObject* bg = camera.GetLayerTransform("bg");
    Host::GameObject* far = camera.GetLayerTransform("far");
    Advance(*f.timeline, 3.5f, 5.5f);
    // An ordered lerp plays again in the advance's second pass: the second draw stays.
    replay.Range(-8.0f, 8.0f), replay.Range(-4.0f, 4.0f);
    // x is drawn before y; two declarators in one statement are evaluated from left to right, so
    // the order is certain.
    float dx = replay.Range(-8.0f, 8.0f), dy = replay.Range(-4.0f, 4.0f);
    // Half of the shake's second has passed, t = 0.5, and the offset fades with 1 - t, so half of
    // the drawn amount is left.
    float t = static_cast<float>(Ms(5.5f) - Ms(5)) * (0.001f / 1);
    EXPECT_NEAR(bg->GetLocalPosition().x - camera.GetX(), (1 - t) * dx, 1e-3f);
    EXPECT_NEAR(bg->GetLocalPosition().y - camera.GetXY().y, (1 - t) * dy, 1e-3f);
    // The layer's factor applies to the camera's place and to the shake alike.
    EXPECT_NEAR(far->GetLocalPosition().x - 0.5f * camera.GetX(), 0.5f * (1 - t) * dx, 1e-3f);
    Advance(*f.timeline, 5.5f, 6.5f); // at its end the shake leaves no offset
    // The layers have to land exactly on the camera's place; a remainder would shift the picture
    // for good.
    EXPECT_FLOAT_EQ(bg->GetLocalPosition().x, camera.GetX());
    EXPECT_FLOAT_EQ(far->GetLocalPosition().y, 0.5f * camera.GetXY().y);
    f.Stage()._random = &Host::Random::Shared();
}

// The same two layers are tinted first over time and then at once, and the probes show that each
// layer's colour reaches just the nodes lying on it.
TEST(StageCommands, LayerColoursTintTheListedLayersFromTheirCommittedColour) {
    StageFixture f;
    f.Install({Layer("bg"), Layer("fg")}, {Group("g", {Probe("back", "bg"), Probe("front", "fg")})});
    auto dusk = Make<Cmd::CameraColor>(1, 1);
    dusk->layers = {"bg"};
    dusk->r = 0, dusk->g = 0, dusk->b = 0, dusk->saturation = 0;
    auto night = Make<Cmd::CameraColor>(3, 0);
    night->layers = {"bg", "fg"};
    night->r = 0.5f, night->g = 0.5f, night->b = 1;
    f.Play({AddObject("a", "g"), dusk, night});
    auto* back = dynamic_cast<ProbeNode*>(f.Object("a").root->FindNode("back"));
    auto* front = dynamic_cast<ProbeNode*>(f.Object("a").root->FindNode("front"));
    // Half way from white to black at saturation 0, so colour and saturation both stand at 0.5.
    Advance(*f.timeline, 0, 1.5f);
    EXPECT_NEAR(back->color.r, 0.5f, 0.01f);
    EXPECT_NEAR(back->saturation, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(f.Stage().Layers()[1]->color.r, 1); // not listed
    // The instant command at exactly 3 s falls into this window, as the end counts. It commits its
    // colour to the layer's base, where a later lerp would start.
    Advance(*f.timeline, 1.5f, 3);
    const Scene2DLayer& bg = *f.Stage().Layers()[0];
    EXPECT_FLOAT_EQ(bg.baseColor.b, 1);
    EXPECT_FLOAT_EQ(front->color.b, 1);
    EXPECT_FLOAT_EQ(front->color.r, 0.5f);
}

// A particle bundle "fx.json" with the emitter "sparks", and a video node type that builds a
// probe; both record what they are asked.
struct FakeSpawners : ParticleSpawner, VideoSpawner {
    std::vector<std::string> requests;
    ParticlePlacement placement;
    int spawned = 0;
    std::vector<float> video; // x, y, w, h of the last description
    std::string videoLayer;

    // Stands in for the scene's own spawners while it lives.
    FakeSpawners(ParticleSpawner* scenes, VideoSpawner* scenesVideo) : scenes(scenes), scenesVideo(scenesVideo) {
        // The constructor takes the scene's pair out and the destructor puts it back, so the scene
        // has to outlive this object. In the test it does, being declared first and therefore
        // destroyed last.
        UnregisterParticleSpawner(scenes);
        UnregisterVideoSpawner(scenesVideo);
        RegisterParticleSpawner(this);
        RegisterVideoSpawner(this);
    }
    ~FakeSpawners() override {
        UnregisterParticleSpawner(this);
        UnregisterVideoSpawner(this);
        RegisterParticleSpawner(scenes);
        RegisterVideoSpawner(scenesVideo);
    }
    ParticleSpawner* scenes;
    VideoSpawner* scenesVideo;
    void RequestBundle(ResourceCollector&, const std::string& path, const std::string& atlas) override {
        requests.push_back(path + "@" + atlas);
    }
    // One path counts as loaded, which lets a test tell a missing bundle from a missing emitter.
    bool HasBundle(AssetSource&, const std::string& path, const std::string&) override { return path == "fx.json"; }
    Node* Spawn(AssetSource&, const std::string&, const std::string&, const std::string& emitter,
                Host::GameObject&, const ParticlePlacement& p, std::string_view nodeId, std::string_view layer,
                Scene2DNodes::TransformNodeInstance& root) override {
        // Null reports an unknown emitter. The counter goes up only past this line, so it counts
        // effects really made.
        if (emitter != "sparks") return nullptr;
        ++spawned;
        placement = p;
        // The node takes the id it is given, which lets the test find the effect by it.
        auto* node = Scene2DNodes::AddNode<ProbeNode>(root, nodeId);
        node->layers = {std::string(layer)};
        return node;
    }
    void RequestVideo(ResourceCollector&, const std::string& path) override { requests.push_back(path); }
    NodeDescriptionPtr MakeDescription(const std::string& path, const std::string& layer, bool loop, float x, float y,
                                       float w, float h) override {
        // Keeps the last request alone; an earlier one is overwritten.
        video = {x, y, w, h};
        videoLayer = layer;
        EXPECT_FALSE(loop);
        // The probe's id is the video's path, by which the test looks it up later.
        return Probe(path, layer);
    }
};

// The commands made here start at 0.5 s, inside the windows the tests advance through, and share
// one placement, so the tests vary just path, emitter and layer.
std::shared_ptr<Cmd::Particles> Sparks(std::string path, std::string emitter, std::string layer = "bg") {
    auto c = Make<Cmd::Particles>(0.5f);
    c->path = std::move(path);
    c->atlasPath = "fx.atlas";
    c->emitter = std::move(emitter);
    c->layer = std::move(layer);
    c->x = 10, c->y = 20, c->scale = 2, c->rotation = 90;
    return c;
}

// Spawned objects get ids made up while preparing, so a test can find them only by their prefix.
// The ids come in the order of the stage's object list.
std::vector<std::string> AdHocIds(Scene2D& stage, const char* prefix) {
    std::vector<std::string> ids;
    for (const auto& e : *stage.Objects())
        if (e.id.rfind(prefix, 0) == 0) ids.push_back(e.id);
    return ids;
}

// The steps fail at different points, and what is left tells them apart: no object at all for a
// missing bundle, an empty object for a missing emitter, layer or video node type.
TEST(StageCommands, SpawnsMakeOneAdHocObjectPerPreparationAndStopWhereSomethingIsMissing) {
    StageFixture f;
    f.Install({Layer("bg")}, {}, 1125, 500);
    {
        // Without a loaded bundle (or a video node type) no spawn gets further than that.
        f.Play({Sparks("fx.json", "sparks"), Make<Cmd::Video>(0.5f)});
        Advance(*f.timeline, 0, 1);
        EXPECT_TRUE(AdHocIds(f.Stage(), "particle_").empty());
        ASSERT_EQ(AdHocIds(f.Stage(), "video_").size(), 1u);
        // The video's object is made before its node, so without a node it stays there empty.
        EXPECT_TRUE(f.Object(AdHocIds(f.Stage(), "video_")[0]).root->Children().empty());
    }
    // Declared after the block above, which needs the scene's own spawners still in place.
    FakeSpawners spawners(f.scene.particleSpawner, f.scene.videoNodes);
    CommandList commands{Sparks("fx.json", "sparks"), Sparks("missing.json", "sparks"), Sparks("fx.json", "nothing"),
                         Sparks("fx.json", "sparks", "nowhere"), Make<Cmd::Video>(0.5f)};
    std::static_pointer_cast<Cmd::Video>(commands.back())->path = "clip.mp4";
    std::static_pointer_cast<Cmd::Video>(commands.back())->layer = "bg";
    // Resources are asked for in command order, once per command. Equal paths are not merged here,
    // and nothing is checked yet, so the missing bundle is requested too.
    f.Stage().CollectResources(commands, f.assets);
    EXPECT_EQ(spawners.requests, (std::vector<std::string>{"fx.json@fx.atlas", "missing.json@fx.atlas", "fx.json@fx.atlas",
                                                           "fx.json@fx.atlas", "clip.mp4"}));
    f.Play(commands);
    Advance(*f.timeline, 0, 1);
    Advance(*f.timeline, 0, 1); // a replay spawns nothing more
    // Of the four particle commands one reaches the end. The one with the unknown layer stops
    // before Spawn is called, or its valid emitter would have raised the count to 2.
    EXPECT_EQ(spawners.spawned, 1);
    // The missing bundle made no object; the missing emitter and layer leave empty ones.
    auto first = AdHocIds(f.Stage(), "particle_");
    EXPECT_EQ(first.size(), 3u);
    EXPECT_FLOAT_EQ(spawners.placement.x, 10);
    EXPECT_FLOAT_EQ(spawners.placement.scale, 2);
    // The command gives 90 degrees, while the spawner receives radians, here half of pi.
    EXPECT_NEAR(spawners.placement.rotation, 3.1415927f / 2, 1e-6f);
    // The effect's node bears the same id as the object that holds it.
    auto* effect = dynamic_cast<ProbeNode*>(f.Object(first[0]).root->FindNode(first[0]));
    ASSERT_NE(effect, nullptr);
    // The video fills the canvas height, centred: x is the truncated half width.
    EXPECT_EQ(spawners.video, (std::vector<float>{562, 0, 0, 500}));
    auto videos = AdHocIds(f.Stage(), "video_");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_NE(f.Object(videos[0]).root->FindNode("clip.mp4"), nullptr);
    // Both start at 0.5 s, and the video comes later in the list, so it lies in front.
    EXPECT_GT(f.Object(videos[0]).order, f.Object(first[0]).order);

    // Preparing the block again: new ids; the earlier objects go at the timeline start.
    f.Play(commands);
    Advance(*f.timeline, 0, 1);
    auto second = AdHocIds(f.Stage(), "particle_");
    // Three again and not six: the objects of the first preparation are gone.
    ASSERT_EQ(second.size(), 3u);
    for (const auto& id : first) EXPECT_EQ(f.Stage().GetObject(id), nullptr);
    // The counter runs over both preparations, so this one added a single effect.
    EXPECT_EQ(spawners.spawned, 2);
}

// A bundle of one emitter "snow" with its atlas and texture, served by the current provider.
struct SnowBundle : AssetSource {
    // The provider is set globally by pointer to these files, and the destructor takes it away
    // again, so two bundles should not live at the same time.
    std::shared_ptr<MemoryProvider> files = std::make_shared<MemoryProvider>();
    Scene2DNodes::ParticlesNode::Loader loader;
    SnowBundle() {
        auto text = [](std::string t) { return ByteArray(t.begin(), t.end()); };
        files->files["fx/snow.json"] = text(R"({"emitters":[{"id":1,"name":"snow","core":{"type":"circle"},)"
                                            R"("spawnCountMin":1,"spawnCountMax":1,"infinite":true,)"
                                            R"("particleSettings":{"componentID":"dot","durationMin":9,"durationMax":9}}]})");
        files->files["fx/atlas.json"] = text(R"({"frames":{"dot":{"frame":{"x":0,"y":0,"w":1,"h":1},)"
                                             R"("spriteSourceSize":{"x":0,"y":0,"w":1,"h":1},"pivot":{"x":0.5,"y":0.5}}},)"
                                             R"("meta":{"image":"dot.png"}})");
        // The image is encoded by writing a real file and reading its bytes back. They are copied
        // into memory here, so nothing needs the folder once the constructor has finished.
        TempDir dir;
        Host::Image dot;
        dot.width = dot.height = 1;
        // One pixel needs exactly four bytes, in the order red, green, blue, alpha.
        dot.rgba = {255, 255, 255, 255};
        auto path = (dir.Path() / "dot.png").string();
        EXPECT_TRUE(dot.WritePng(path));
        std::ifstream in(path, std::ios::binary);
        // The empty braces make the end-of-stream iterator, so the whole file is read. Binary mode
        // keeps the bytes unchanged.
        files->files["fx/dot.png"] = ByteArray(std::istreambuf_iterator<char>(in), {});
        // The provider has to be in place before Load, which reads the files through it.
        ResourceProvider::SetProvider(files);
        loader.Load({"fx/snow.json", "fx/atlas.json"}, {});
    }
    ~SnowBundle() override { ResourceProvider::SetProvider(nullptr); }
    // The loader is a member, so the pointer is good for as long as the bundle lives. The two
    // names must match in this order.
    AssetLoader* GetLoader(const std::vector<std::string>& names) override {
        return names == std::vector<std::string>{"fx/snow.json", "fx/atlas.json"} ? &loader : nullptr;
    }
};

TEST(StageCommands, AParticleCommandSpawnsAnEffectOfTheParticlesNodeType) {
    StageFixture f;
    f.Install({Layer("bg")}, {});
    SnowBundle bundle;
    // Loading is complete when the constructor returns; without an asset the rest of the test
    // would have nothing to spawn from.
    ASSERT_TRUE(bundle.loader.asset);
    // No fake spawners here: the command goes through the scene's own one and has to end up as a
    // real particles node.
    auto snow = Sparks("fx/snow.json", "snow");
    snow->atlasPath = "fx/atlas.json";
    f.Play({snow}, bundle);
    Advance(*f.timeline, 0, 1);
    auto ids = AdHocIds(f.Stage(), "particle_");
    ASSERT_EQ(ids.size(), 1u);
    auto* node = dynamic_cast<Scene2DNodes::ParticlesNode::Instance*>(f.Object(ids[0]).root->FindNode(ids[0]));
    ASSERT_NE(node, nullptr);
    Host::GameObject* effect = node->Effect()->Object();
    // The effect hangs under the object's transform for the layer named in the command, so it
    // moves and sorts along with that layer.
    EXPECT_EQ(effect->GetParent(), f.Object(ids[0]).root->GetLayerTransform("bg"));
    EXPECT_FLOAT_EQ(effect->GetLocalPosition().x, 10);
    EXPECT_FLOAT_EQ(effect->GetLocalScale().x, 2);
    // Back in degrees, the rotation has to be the command's own 90.
    EXPECT_NEAR(effect->GetLocalEulerAngles().z, 90, 1e-3f);
}

// Flip and pop transitions work on the object's transform, and the test compares it half way and
// after the end. An instant transition has no motion left and just sets the visibility.
TEST(StageCommands, TransformTransitionsMoveOrSqueezeTheObjectAndInstantOnesOnlyShowOrHide) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    using Type = Cmd::ObjectTransition::Type;
    auto transition = [](Type type, bool out, float at, float time) {
        auto c = Make<Cmd::ObjectTransition>(at, time);
        c->objectID = "o";
        c->type = type;
        c->outTransition = out;
        return c;
    };
    // 30 x 5 world units: 300 x 50 canvas units (canvas height 100 over 10 world units).
    auto sized = [&f] {
        auto* probe = dynamic_cast<ProbeNode*>(f.Object("o").root->FindNode("p"));
        probe->bounds = Bounds{{0, 0, 0}, {30, 5, 0}};
    };
    struct Case {
        Type type;
        bool out;
        float x, y, scaleX; // transition offset and scale x at progress 0.5 of the lerp
        bool visibleAtEnd;
    };
    // A pop moves the object far enough to leave the canvas, counted from its place at x = 50 and
    // its width of 300: 50 + 300 = 350 to the left, 200 - 50 + 300 = 450 to the right. Half way,
    // 175 and 225 are left. To the bottom the way is the height, 50.
    for (const Case& c : std::vector<Case>{{Type::Flip, false, 0, 0, std::sin(3.1415927f / 4), true},
                                           {Type::PopLeft, false, -0.5f * (50 + 300), 0, 1, true},
                                           {Type::PopRight, false, 0.5f * (200 - 50 + 300), 0, 1, true},
                                           {Type::PopBottom, true, 0, -0.5f * 50, 1, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        f.Play({AddObject("o", "p"), MoveXY("o", 50, 0, 1, 0, 0), transition(c.type, c.out, 1, 1)});
        // The size has to be set after Play, when the object is there, and before the transition
        // at 1 s works out its distance from it.
        sized();
        Advance(*f.timeline, 0, 1.5f);
        SceneObject& o = f.Object("o");
        float p = static_cast<float>(Ms(1.5f) - Ms(1)) * 0.001f;
        // k tells how far the object has come in: it rises with progress for an entrance and falls
        // for an exit.
        float k = c.out ? 1 - p : p;
        // The table holds the offset at the half way point, so dividing by 0.5 gives the full
        // distance, and 1 - k the part still to go. This keeps the check right if p is not exactly
        // 0.5.
        EXPECT_NEAR(o.root->GetTransitionOffset().x, c.x / 0.5f * (1 - k), 0.5f);
        EXPECT_NEAR(o.root->GetTransitionOffset().y, c.y / 0.5f * (1 - k), 0.5f);
        // A flip opens along a sine, not a straight line: at k = 0.5 the width is sin(pi / 4),
        // about 0.71, instead of half.
        EXPECT_NEAR(o.root->GetTransitionScale().x, c.type == Type::Flip ? std::sin(k * 3.1415927f / 2) : 1, 1e-3f);
        Advance(*f.timeline, 1.5f, 2.5f);
        EXPECT_EQ(o.IsVisible(), c.visibleAtEnd);
        // The offset goes back to 0 even when the object was popped out, so it is in its right
        // place when shown again.
        EXPECT_NEAR(o.root->GetTransitionOffset().x, 0, 1e-3f);
    }
    // A blur needs an imposter when it runs over time. At a duration of 0 none is made, and the
    // object is shown or hidden at once.
    for (bool out : {false, true}) {
        f.Play({AddObject("o", "p"), transition(Type::Blur, out, 1, 0)});
        Advance(*f.timeline, 0, 1.5f);
        EXPECT_EQ(f.Object("o").IsVisible(), !out);
        EXPECT_EQ(f.Object("o").imposter, nullptr);
    }
}

// While the transition runs, the imposter is drawn in the object's place, so the object itself has
// to be hidden for an entrance as well as an exit. The end event drops the imposter and sets the
// final visibility.
TEST(StageCommands, AMaterialTransitionHidesTheObjectBehindAnImposterUntilItsEnd) {
    StageFixture f;
    f.Install({Layer("bg")}, {Probe("p")});
    for (bool out : {false, true}) {
        SCOPED_TRACE(out ? "out" : "in");
        auto c = Make<Cmd::ObjectTransition>(1, 1);
        c->objectID = "o";
        c->type = Cmd::ObjectTransition::Type::WipeLeft;
        c->outTransition = out;
        f.Play({AddObject("o", "p"), c});
        auto* probe = dynamic_cast<ProbeNode*>(f.Object("o").root->FindNode("p"));
        // Bounds and layer are given to the probe before 1 s, when the imposter is set up from the
        // object.
        probe->bounds = Bounds{{0, 0, 0}, {3, 2, 0}};
        probe->layers = {"bg"};
        Advance(*f.timeline, 0, 1.5f);
        SceneObject& o = f.Object("o");
        // Checked half way through, for both directions: even an object that is coming in stays
        // hidden until the end.
        EXPECT_FALSE(o.IsVisible());
        ASSERT_NE(o.imposter, nullptr);
        // The probe draws into no layer transform of its own: that layer is skipped (its
        // material copy kept), never captured.
        EXPECT_EQ(o.imposter->Materials().size(), 1u);
        EXPECT_TRUE(o.imposter->RenderTargets().empty());
        EXPECT_TRUE(o.imposter->Meshes().empty());
        Advance(*f.timeline, 1.5f, 2.5f);
        EXPECT_EQ(o.imposter, nullptr);
        EXPECT_EQ(o.IsVisible(), !out);
    }
    // An end event that finds no imposter (a jump that skipped the start) leaves visibility.
    auto c = Make<Cmd::ObjectTransition>(1, 1);
    // The window below starts at 1.5 s, past the start event, so no imposter was ever made for
    // this object.
    c->objectID = "o";
    f.Play({AddObject("o", "p"), c});
    Advance(*f.timeline, 1.5f, 2.5f);
    EXPECT_TRUE(f.Object("o").IsVisible());
}

// Converting a float outside the integer's range, or one that is not a number, is undefined in
// C++, so these inputs have to be caught before the cast. Values in range drop their fraction
// toward zero, so 3.9 gives 3 and -0.5 gives 0.
TEST(StageCommands, ImposterSizesTruncateAndSaturate) {
    EXPECT_EQ(ObjectImposter::PixelExtent(3.9f), 3);
    EXPECT_EQ(ObjectImposter::PixelExtent(-0.5f), 0);
    EXPECT_EQ(ObjectImposter::PixelExtent(std::nanf("")), 0);
    // Too large ends at the limit instead of wrapping round: 1e20 is far above the largest 32-bit
    // value, about 2.1e9, and is treated like infinity.
    EXPECT_EQ(ObjectImposter::PixelExtent(INFINITY), INT32_MAX);
    EXPECT_EQ(ObjectImposter::PixelExtent(-INFINITY), INT32_MIN);
    EXPECT_EQ(ObjectImposter::PixelExtent(1e20f), INT32_MAX);
}

} // namespace
