#pragma once

#include <memory>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/TestLoop.h"
#include "player/engine/Timeline.h"
#include "player/stage/Scene2D.h"
#include "player/stage/StageRecords.h"
#include "player/story/StoryDataLoader.h"
#include "player/stage/StageScene.h"
#include "player/stage/TransformNode.h"
#include "resources/AssetCache.h"
#include "resources/BinarySerializer.h"
#include "resources/TextureLoader.h"
#include "stage/StageTestNodes.h"
#include "support/TestTextures.h"

namespace Quillora::Testing {

// A leaf description drawn by a ProbeNode on its layer.
struct ProbeDescription : Player::NodeDescription {
    std::string layer;
};

// A container that shows the child whose id the object variable "pick" names (none while the
// variable is unset).
struct SwitchDescription : Player::NodeDescription {
    Player::NodeDescriptionList options;
};

// One factory serves both description types and tells them apart by dynamic_cast. It also keeps a
// record of what the stage asked for, which tests read afterwards.
struct ProbeFactory : Player::NodeFactory {
    std::span<const Player::NodeDescriptionPtr> GetChildren(const Player::NodeDescription& d,
                                                            const Player::ObjectVariables& vars) override {
        // Only a switch has children here; a probe description yields an empty span.
        auto* s = dynamic_cast<const SwitchDescription*>(&d);
        if (!s) return {};
        auto it = vars.find("pick");
        if (it == vars.end()) return {};
        // The loop variable must stay a reference: the returned span points at the element inside
        // the options list, and a copy would be gone on return. With options a and b and pick set
        // to b, the span covers just the second element. It stays valid only while the description
        // and its list are left alone. A pick that names no option gives an empty span.
        for (const auto& o : s->options)
            if (o->id == it->second) return {&o, 1};
        return {};
    }
    // Loads nothing; ids are kept in call order, and a description preloaded twice appears twice.
    void Preload(Player::ResourceCollector&, const Player::NodeDescription& d) override { preloaded.push_back(d.id); }
    Player::Node* Create(Player::AssetSource&, const Player::NodeDescriptionPtr& d,
                         Player::Scene2DNodes::TransformNodeInstance& parent) override {
        // Counted before the type is looked at, so switch containers add to the total as well as
        // probes.
        ++created;
        // A switch becomes a plain transform container, into which the chosen child can be placed.
        if (dynamic_cast<const SwitchDescription*>(d.get()))
            return Player::Scene2DNodes::AddNode<Player::Scene2DNodes::TransformNodeInstance>(parent, d->id, &parent);
        auto* probe = Player::Scene2DNodes::AddNode<ProbeNode>(parent, d->id);
        // The static_cast relies on this factory being registered for the two description types
        // only. A third type would need its own branch above, or it would be read as a probe.
        probe->layers = {static_cast<const ProbeDescription&>(*d).layer};
        return probe;
    }
    std::vector<std::string> preloaded;
    int created = 0;
};

// Textures by name, as a loaded asset cache hands them out.
struct TextureAssets : Player::AssetSource {
    // Owns the loaders. GetLoader hands out raw pointers into this map, which end when their name
    // is added again or this object goes away.
    std::map<std::string, std::unique_ptr<Player::TextureLoader>> loaders;
    // Puts the texture straight into the loader, so no load has to run first. Adding a name again
    // replaces its loader.
    void Add(const std::string& name, Host::TexturePtr texture) {
        auto loader = std::make_unique<Player::TextureLoader>();
        loader->asset = std::move(texture);
        loaders[name] = std::move(loader);
    }
    // Answers only a request for exactly one name. An empty list, two names or an unknown name all
    // give null, so a test can provoke a missing asset by simply not adding it.
    Player::AssetLoader* GetLoader(const std::vector<std::string>& names) override {
        if (names.size() != 1) return nullptr;
        auto it = loaders.find(names[0]);
        return it == loaders.end() ? nullptr : it->second.get();
    }
};

inline std::shared_ptr<ProbeDescription> Probe(std::string id, std::string layer = "bg") {
    auto d = std::make_shared<ProbeDescription>();
    d->id = std::move(id);
    d->layer = std::move(layer);
    return d;
}

// A container description holding the children.
inline std::shared_ptr<Player::Scene2DNodes::TransformNode::Description> Group(std::string id,
                                                                            Player::NodeDescriptionList children) {
    auto d = std::make_shared<Player::Scene2DNodes::TransformNode::Description>();
    d->id = std::move(id);
    d->children = std::move(children);
    return d;
}

inline std::shared_ptr<Player::LayerDescription> Layer(std::string name, float influence = 1) {
    auto d = std::make_shared<Player::LayerDescription>();
    d->name = std::move(name);
    d->influence = influence;
    return d;
}

// The start time is measured on the timeline the command is later applied to; the default 0 puts
// it in the first moment that Play runs.
inline std::shared_ptr<Player::Commands::Scene2D::AddObject> AddObject(std::string object, std::string description,
                                                                       float at = 0) {
    auto c = std::make_shared<Player::Commands::Scene2D::AddObject>();
    c->objectID = std::move(object);
    c->descriptionID = std::move(description);
    c->startTime = at;
    return c;
}

// Sets a single variable per command; a test that needs two passes two commands.
inline std::shared_ptr<Player::Commands::Scene2D::SetObjectVars> SetVars(std::string object, std::string key,
                                                                         std::string value, float at = 0) {
    auto c = std::make_shared<Player::Commands::Scene2D::SetObjectVars>();
    c->objectID = std::move(object);
    c->variables[std::move(key)] = std::move(value);
    c->startTime = at;
    return c;
}

inline std::shared_ptr<Player::Commands::Scene2D::RemoveObject> RemoveObject(std::string object, float at = 0) {
    auto c = std::make_shared<Player::Commands::Scene2D::RemoveObject>();
    c->objectID = std::move(object);
    c->startTime = at;
    return c;
}

// The stage's scene on a hand-driven loop, with the probe node type registered for its two
// descriptions. Canvas 200 x 100 on a 200 x 100 screen unless a test installs another.
template <class LoopType = Host::TestLoop>
struct StageFixtureT {
    // Declared first, so it is built before the scene and destroyed after it and the other
    // members.
    LoopType loop;
    Player::StageScene scene;
    ProbeFactory probes;
    Player::AssetCache assets;
    // Null until the first Play. As the last member it is destroyed first, while the scene,
    // factory and assets it was started with still exist.
    std::unique_ptr<Player::Timeline> timeline;

    template <class... Args>
    explicit StageFixtureT(Args&&... args) : loop(std::forward<Args>(args)...) {
        Player::ClearInternedIds();
        // Only the plain test loop gets its screen size here. Another loop type takes its size
        // from the constructor arguments, as a window of 160 x 80 would.
        if constexpr (std::is_same_v<LoopType, Host::TestLoop>) Host::Screen::SetSize(200, 100);
        scene = Player::StageScene::Create();
        // Scene2D is given the address of a member, so the registration must not outlast this
        // fixture.
        Player::Scene2D::RegisterFactory<ProbeDescription>(&probes);
        Player::Scene2D::RegisterFactory<SwitchDescription>(&probes);
    }
    // The body runs before the members are destroyed, so the factory is unregistered while it
    // still exists. Without this a later test would reach a dead factory, or inherit this test's
    // canvas size.
    ~StageFixtureT() {
        Player::Scene2D::UnregisterFactory<ProbeDescription>(&probes);
        Player::Scene2D::UnregisterFactory<SwitchDescription>(&probes);
        Player::Scene2D::SetCanvasSize(0, 0);
    }
    Player::Scene2D& Stage() { return *scene.stage; }

    // Replaces the canvas size, layers and descriptions through static calls. Call it before Play,
    // since the commands refer to descriptions by id.
    void Install(std::vector<std::shared_ptr<Player::LayerDescription>> layers,
                 Player::NodeDescriptionList descriptions, int width = 200, int height = 100) {
        Player::Scene2D::SetCanvasSize(width, height);
        Player::Scene2D::SetLayerDescriptions(layers);
        Player::Scene2D::SetDescriptions(descriptions, nullptr);
    }
    // Plans the block and plays its events at once, as a timeline start does.
    void Start(const Player::CommandList& commands) {
        // The timeline is local and ends with this call, so nothing can be ticked later. Unlike
        // Play, the commands are not applied one by one.
        Player::Timeline timeline;
        Stage().OnTimelineStart(timeline, commands, assets);
    }
    // Schedules the block's commands, starts its timeline and plays the first moment of it.
    void Play(const Player::CommandList& commands, Player::AssetSource& source) {
        // Kept in the member so a test can go on ticking after Play returns. A second Play drops
        // the earlier timeline along with whatever it had still to run.
        timeline = std::make_unique<Player::Timeline>();
        // The whole block is scheduled before the start is announced, and both happen before time
        // moves.
        for (const auto& c : commands) Stage().Apply(*timeline, c, source);
        Stage().OnTimelineStart(*timeline, commands, source);
        // A tiny step past zero: a command at 0 falls inside it, while one at 0.5 waits until the
        // test ticks further.
        timeline->Tick(0.001f);
    }
    void Play(const Player::CommandList& commands) { Play(commands, assets); }

    // Throws instead of returning null, so a missing object ends the test with its id in the
    // message and callers can use the reference unchecked.
    Player::SceneObject& Object(std::string_view id) {
        auto* o = Stage().GetObject(id);
        if (!o) throw std::runtime_error("no object " + std::string(id));
        return *o;
    }
};
using StageFixture = StageFixtureT<>;

// A description written into scene data and read back as the stage's loader reads it; null when
// it does not come back as a T.
template <class T>
std::shared_ptr<T> ReadBack(Player::NodeDescriptionPtr description) {
    // The record types must be known before anything is written or read. Repeating the call for
    // each read-back is allowed.
    Player::RegisterStageRecords();
    Player::Drama::Scene2DData data;
    data.descriptions = Player::NodeDescriptionList{std::move(description)};
    auto bytes = Player::BinarySerializer::Serialize(data);
    if (!bytes) return nullptr;
    auto back = Player::StoryDataLoader::LoadScene2DData(*bytes);
    if (!back || !back->descriptions || back->descriptions->empty()) return nullptr;
    // The cast is the real check: a description that came back as its base type or another type
    // gives null.
    return std::dynamic_pointer_cast<T>((*back->descriptions)[0]);
}

} // namespace Quillora::Testing
