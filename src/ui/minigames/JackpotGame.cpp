/*
 * Builds the slot machine's scene once and then shows the state of a Jackpot on it frame by frame.
 * Presses go from the buttons to the machine's handlers, Update advances the machine, and
 * LateUpdate copies its fields onto the widgets and runs the two particle effects. State flows one
 * way: the widgets are never read to decide the game, except that Build captures their starting
 * colours. Build has to run first, since the frame methods return early without a machine.
 * Destruction drops the effects and the machine before the textures and sounds they use.
 */
#include "ui/minigames/JackpotGame.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "host/audio/AudioSource.h"
#include "host/core/Input.h"
#include "host/core/Time.h"
#include "host/render/Camera.h"
#include "host/render/Sprite.h"
#include "host/text/Font.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "player/particles/ParticleEffect.h"
#include "ui/LayerWidgets.h"
#include "ui/minigames/JackpotArt.h"
#include "ui/minigames/JackpotSounds.h"

namespace Quillora::Player::UI {

using Host::GameObject;
using Host::Vec2;
using Host::UI::RectTransform;
namespace P = Particles;

namespace {

// Captions the machine shows (its own art; the prize label is the machine's format).
constexpr const char* TitleCaption = "JACKPOT";
constexpr const char* AvailableCaption = "TAP TO SPIN";
constexpr const char* UnavailableCaption = "Come back later for another spin";
constexpr const char* LoseCaption = "No luck this time";
constexpr const char* PointsCaption = "POINTS";

constexpr float ReelWidth = 220;
// Distance between reel centres, not the space between reels: 250 - 220 leaves 30 units from one
// window to the next.
constexpr float ReelGap = 250;
// Used both for the painted texture in pixels and for the image's size on the reel, so changing it
// affects both.
constexpr int SymbolSize = 128;
constexpr Vec2 MachineSize{900, 1300};
constexpr Vec2 MachineCentre{0, -40};
constexpr float EffectDepth = -40; // in front of the canvas plane, over the machine

constexpr Host::Color TextColour{1, 0.97f, 0.88f, 1};
constexpr Host::Color GoldText{1, 0.85f, 0.3f, 1};
constexpr Host::Color GlowColourA{1, 0.85f, 0.35f, 0.9f};
constexpr Host::Color GlowColourB{1, 0.55f, 0.85f, 0.7f};
constexpr Host::Color ButtonColour{1, 1, 1, 1};

// The ids tie the emitters in the bundle to the effects created in LateUpdate, so both sides have
// to use these constants.
constexpr int CoinsEmitter = 1;
constexpr int StarsEmitter = 2;

// The machine has its own colour type, so colours are converted at this border: into it when Build
// captures them, out of it when Present draws them.
Host::Color ToHost(const Jackpot::Colour& c) { return {c.r, c.g, c.b, c.a}; }
Jackpot::Colour FromHost(const Host::Color& c) { return {c.r, c.g, c.b, c.a}; }

// Uses one anchor for both corners, so the size is absolute and the position is the offset from
// that point of the parent. A button with anchor {0, 1} and position {110, -110} thus keeps its
// place in the upper left corner.
RectTransform* Place(const char* name, GameObject* parent, Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                     Vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = RectTransform::Create(name, parent);
    rt->Set(anchor, anchor, pivot, position, size);
    return rt;
}

RectTransform* Filling(const char* name, GameObject* parent) {
    auto* rt = RectTransform::Create(name, parent);
    rt->Stretch();
    return rt;
}

// A null texture leaves a plain rectangle in the given colour, which the fade relies on. Raycasts
// are off by default, so that decorations lying over the tap area do not take its taps.
Host::UI::Image* Picture(RectTransform* rt, const Host::TexturePtr& texture, Host::Color colour = {1, 1, 1, 1}) {
    auto* image = rt->GetGameObject()->AddComponent<Host::UI::Image>();
    if (texture)
        image->SetSprite(Host::Sprite::Create(
            texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, {0.5f, 0.5f}, 100));
    image->SetColor(colour);
    image->SetRaycastTarget(false);
    return image;
}

Host::UI::Text* Caption(RectTransform* rt, int size, Host::Color colour, std::string_view text) {
    auto* widget = rt->GetGameObject()->AddComponent<Host::UI::Text>();
    Host::TextSettings settings;
    settings.style.size = size;
    settings.style.bold = true;
    settings.alignment = Host::TextAnchor::MiddleCenter;
    settings.wrap = false;
    widget->SetSettings(settings);
    widget->SetColor(colour);
    widget->SetRaycastTarget(false);
    widget->SetText(text);
    return widget;
}

// Turns raycasts back on for the picture, without which the button would not be hit. The handler
// is moved into the listener.
Host::UI::Button* Press(Host::UI::Image* image, std::function<void()> onClick) {
    image->SetRaycastTarget(true);
    auto* button = image->GetGameObject()->AddComponent<Host::UI::Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

void SetScaleY(GameObject* object, float y) {
    Host::Vec3 s = object->GetLocalScale();
    // Compares first, so an unchanged scale causes no write, and leaves x and z as they are.
    if (s.y != y) object->SetLocalScale({s.x, y, s.z});
}

// The coin shower over the whole machine and the stars bursting around the chest.
std::shared_ptr<P::ParticleAssets> EffectAssets() {
    auto atlas = std::make_shared<P::AtlasData>();
    // The frame's x is the offset inside the atlas, whereas the source rectangle is relative to
    // the untrimmed sprite and so goes back to 0. For the star the first is 32 and the second 0.
    auto cell = [&](const char* name, float x) {
        P::AtlasData::Frame f;
        f.frame = {x, 0, JackpotArt::CellSize, JackpotArt::CellSize};
        f.spriteSourceSize = f.frame;
        f.spriteSourceSize.x = 0;
        f.sourceSize = {JackpotArt::CellSize, JackpotArt::CellSize};
        f.pivot = {0.5f, 0.5f};
        atlas->frames[name] = f;
    };
    cell("coin", 0);
    cell("star", JackpotArt::CellSize);
    // Two cells side by side, the layout ParticleAtlas paints.
    atlas->meta.size = {JackpotArt::CellSize * 2, JackpotArt::CellSize};
    atlas->hasMeta = true;

    auto bundle = std::make_shared<P::BundleData>();
    bundle->name = "jackpot";
    P::BundleData::Emitter coins;
    coins.id = CoinsEmitter;
    coins.name = "coins";
    coins.core.type = "box";
    // The box turns with the emitter, which points down: its height runs across the screen.
    coins.core.params.width = 20;
    coins.core.params.height = 1100;
    coins.infinite = true;
    coins.spawnFrequencyMin = 0.04f;
    coins.spawnFrequencyMax = 0.09f;
    coins.spawnCountMin = 1;
    coins.spawnCountMax = 3;
    coins.useGravity = true;
    coins.gravity = -0.55f;
    coins.rotation = -std::numbers::pi_v<float> / 2;
    auto& c = coins.particleSettings;
    // Has to match a frame name given to cell above; the star emitter below depends on the same
    // link.
    c.componentID = "coin";
    c.componentParams.anchorX = c.componentParams.anchorY = 0.5f;
    c.durationMin = 2.6f;
    c.durationMax = 3.2f;
    c.useMotion = true;
    c.moveSpeedMin = 1;
    c.moveSpeedMax = 6;
    c.useRotation = true;
    c.rotationSpeedMin = 0.02f;
    c.rotationSpeedMax = 0.08f;
    c.randomRotationDirection = true;
    c.useScale = true;
    c.uniformScale = true;
    // Start and end get the same range of 2.2 to 3, which on a 32 pixel cell is about 70 to 96
    // pixels across.
    c.scaleStartMin = c.scaleEndMin = 2.2f;
    c.scaleStartMax = c.scaleEndMax = 3;
    // The bundle receives a copy, so every setting must be made before this line; c still refers
    // to the local emitter.
    bundle->emitters.push_back(coins);

    P::BundleData::Emitter stars;
    stars.id = StarsEmitter;
    stars.name = "stars";
    stars.core.type = "circle";
    stars.core.params.radius = 320;
    stars.core.params.radial = true;
    stars.infinite = true;
    stars.spawnFrequencyMin = 0.05f;
    stars.spawnFrequencyMax = 0.12f;
    stars.spawnCountMin = 2;
    stars.spawnCountMax = 4;
    auto& s = stars.particleSettings;
    s.componentID = "star";
    s.componentParams.anchorX = s.componentParams.anchorY = 0.5f;
    s.blendMode = 1; // additive
    s.durationMin = 0.8f;
    s.durationMax = 1.5f;
    s.useMotion = true;
    s.distanceMin = 60;
    s.distanceMax = 180;
    s.distanceEase = "easeOutQuad";
    s.useAlpha = true;
    // The stars go from opaque to clear over their life, so they fade away instead of vanishing at
    // the end.
    s.alphaStartMin = s.alphaStartMax = 1;
    s.alphaEndMin = s.alphaEndMax = 0;
    s.useTint = true;
    s.tintStart = 0xFFF4B0;
    s.tintEnd = 0xFF80C0;
    s.useRotation = true;
    s.rotationSpeedMin = 0.03f;
    s.rotationSpeedMax = 0.1f;
    s.randomStartRotation = true;
    s.useScale = true;
    s.uniformScale = true;
    s.scaleIn = true;
    s.scaleInDurationFac = 0.25f;
    s.scaleStartMin = 1.2f;
    s.scaleStartMax = 2.4f;
    s.scaleEndMin = s.scaleEndMax = 0.4f;
    bundle->emitters.push_back(stars);

    auto assets = std::make_shared<P::ParticleAssets>();
    assets->bundle = bundle;
    assets->atlas = atlas;
    // This texture is not on the scene's list of kept textures, so OnDestroy destroys it
    // separately.
    assets->texture = JackpotArt::ParticleAtlas();
    return assets;
}

} // namespace

// The objects the machine's state is shown on.
struct JackpotGame::Scene {
    // The raw pointers refer to widgets in the object tree and own nothing. The sources, clips,
    // effect assets and textures further down are what the scene itself holds.
    Host::UI::Canvas* canvas = nullptr;
    GameObject* exitBtn = nullptr;
    Host::UI::Text* availableText = nullptr;
    Host::UI::Text* unavailableText = nullptr;
    Host::UI::Text* loseText = nullptr;
    Host::UI::Text* pointsText = nullptr;
    Host::UI::Image* fade = nullptr;
    Host::UI::Image* bkg = nullptr;
    std::array<Host::UI::Image*, 4> glows{};
    Host::UI::Image* chestClosed = nullptr;
    Host::UI::Image* chestOpened = nullptr;
    Host::UI::Text* winPoints = nullptr;
    GameObject* coinsHolder = nullptr;
    GameObject* starsHolder = nullptr;
    Host::UI::Image* muteBtn = nullptr;
    Host::UI::Image* unmuteBtn = nullptr;
    // One array of symbol images per reel, in strip order.
    std::vector<std::vector<RectTransform*>> symbols;

    std::unique_ptr<Host::AudioSource> bgmSource;
    std::unique_ptr<Host::AudioSource> sfxSource;
    // Holds only the clips that could be obtained, so its positions do not correspond to the list
    // of names; it is searched by name.
    std::vector<Host::AudioClipPtr> sfx;
    std::shared_ptr<P::ParticleAssets> effects;
    P::ParticleSystemSettings particleSettings;
    std::vector<Host::TexturePtr> textures; // destroyed with the machine
};

// Defaulted here, below the definition of Scene, because destroying an object through a
// std::unique_ptr needs its complete type.
JackpotGame::JackpotGame() = default;
JackpotGame::~JackpotGame() = default;

// Adds the component first and hands over its settings through Build. The random source is kept by
// reference, so it must outlive the machine.
JackpotGame* CreateJackpotGame(GameObject* parent, Host::Random& random, const JackpotGameSettings& settings) {
    auto* game = GameObject::Create(JackpotGame::RootName, parent)->AddComponent<JackpotGame>();
    game->Build(random, settings);
    return game;
}

void JackpotGame::Build(Host::Random& random, const JackpotGameSettings& settings) {
    Host::Fonts::EnsureLoaded();
    scene = std::make_unique<Scene>();
    Scene& s = *scene;
    GameObject* root = GetGameObject();
    // Puts a texture on the list that OnDestroy works through and hands it back, so it can be used
    // in the same expression. A texture created without it would not be destroyed there.
    auto keep = [&s](Host::TexturePtr texture) {
        s.textures.push_back(texture);
        return texture;
    };

    // The machine's object: its camera and canvas, shown while the machine is. The event system
    // stays on the always active root, so hiding the machine never takes it from other layers.
    machineObject = GameObject::Create(MachineName, root).get();
    // Adds an event system only when there is none yet, so an existing one goes on serving this
    // layer too.
    if (!Host::UI::EventSystem::Current())
        GameObject::Create("EventSystem", root)->AddComponent<Host::UI::EventSystem>();
    // The whole machine stays in view on wide screens (the canvas matches the height).
    const LayerWidgets::LayerBase base = LayerWidgets::CreateLayerBase(
        machineObject, {"Camera", settings.renderLayer, 5, settings.cameraDepth, settings.referenceResolution, 1, true});
    camera = base.camera;
    s.canvas = base.canvas;
    GameObject* canvas = base.canvasObject;

    // Backdrop and the tap area behind everything that can be pressed.
    auto* tapArea = Picture(Filling(TapAreaName, canvas), keep(JackpotArt::Backdrop(90, 160)));
    // The machine does not exist yet at this point. The handler captures this and looks the
    // machine up when pressed, so the buttons can be wired before it is created. Without a
    // transition, the backdrop does not change its tint on a tap.
    Press(tapArea, [this] { machine->OnInput(); })->SetTransition(Host::UI::Selectable::Transition::None);

    // The cabinet, its marquee title and the reels.
    GameObject* body = Place("Bkg", canvas, MachineCentre, MachineSize)->GetGameObject();
    s.bkg = Picture(RectTransform::Of(body), keep(JackpotArt::Cabinet(300, 432)));
    // The marquee is painted at 0.86 of the cabinet's height, which is 0.36 above its centre, so
    // the title lands on it at 0.36 * 1300 = 468.
    Caption(Place("Title", body, {0, MachineSize.y * 0.36f}, {640, 140}), 96, {0.45f, 0.08f, 0.1f, 1}, TitleCaption);
    Jackpot::Setup setup;
    // The order of SymbolNames becomes the strip order. The names, widths, textures and images
    // below all use the same index, and Present relies on that.
    for (std::string_view name : SymbolNames) {
        setup.slotNames.emplace_back(name);
        setup.slotImageWidths.push_back(SymbolSize);
    }
    std::vector<Host::TexturePtr> symbolTextures;
    // One texture per symbol, shared by all three reels.
    for (std::string_view name : SymbolNames) symbolTextures.push_back(keep(JackpotArt::Symbol(name, SymbolSize)));
    auto drum = keep(JackpotArt::ReelDrum(32, 128));
    for (int r = 0; r < 3; ++r) {
        std::string name = "Reel" + std::to_string(r);
        // r - 1 puts the reels at -250, 0 and 250, with the middle one on the cabinet's centre.
        auto* rect = Place(name.c_str(), body, {ReelGap * static_cast<float>(r - 1), 0},
                           {ReelWidth, 2 * JackpotReel::SlotHeight * ReelWidth});
        Picture(rect, drum);
        // Cuts the symbols off at the window's edge, so those passing above or below it on the
        // strip do not show over the cabinet.
        rect->GetGameObject()->AddComponent<Host::UI::RectMask>();
        std::vector<RectTransform*> images;
        // All images start in the middle of the window; Present moves each to its place on the
        // strip.
        for (std::size_t i = 0; i < symbolTextures.size(); ++i)
            images.push_back(Place(setup.slotNames[i].c_str(), rect->GetGameObject(), {0, 0}, {SymbolSize, SymbolSize}));
        for (std::size_t i = 0; i < images.size(); ++i) Picture(images[i], symbolTextures[i]);
        s.symbols.push_back(std::move(images));
        setup.slotRectWidths.push_back(ReelWidth);
    }

    // The balance and the prompts.
    auto* plate = Place("PointsPlate", canvas, {0, 840}, {520, 150});
    // Painted at 208 by 60 and shown at 520 by 150, a factor of 2.5 both ways, so the rounded ends
    // are not distorted.
    Picture(plate, keep(JackpotArt::Plate(208, 60)));
    Caption(Place("Caption", plate->GetGameObject(), {0, 38}, {480, 50}), 34, GoldText, PointsCaption);
    s.pointsText = Caption(Place(PointsName, plate->GetGameObject(), {0, -18}, {480, 80}), 60, TextColour, "0");
    s.availableText = Caption(Place("AvailableText", canvas, {0, -780}, {900, 100}), 64, GoldText, AvailableCaption);
    s.unavailableText = Caption(Place("UnavailableText", canvas, {0, -780}, {1000, 100}), 44, TextColour, UnavailableCaption);
    s.loseText = Caption(Place("LoseText", canvas, {0, -330}, {900, 120}), 72, {0.75f, 0.85f, 1, 1}, LoseCaption);

    // The win animation: glows behind the chest, the chest, coins, the counted points and stars.
    auto rays = keep(JackpotArt::GlowRays(192, 12));
    // Glows 0 and 2 share the coarse rays and glows 1 and 3 the fine ones, the same pairs that
    // share a rotation angle in Present.
    auto raysFine = keep(JackpotArt::GlowRays(192, 20));
    const Vec2 glowAt{0, 40};
    s.glows[0] = Picture(Place("Glow0", canvas, glowAt, {1300, 1300}), rays, GlowColourA);
    s.glows[1] = Picture(Place("Glow1", canvas, glowAt, {1100, 1100}), raysFine, GlowColourB);
    s.glows[2] = Picture(Place("Glow2", canvas, {0, 840}, {700, 700}), rays, GlowColourA);
    s.glows[3] = Picture(Place("Glow3", canvas, {0, 840}, {560, 560}), raysFine, GlowColourB);
    // The pivot sits at the bottom edge, so scaling the height squashes the chest down onto its
    // base instead of towards its middle. The open chest has the same place and pivot.
    s.chestClosed = Picture(Place("ChestClosed", canvas, {0, -140}, {420, 350}, {0.5f, 0.5f}, {0.5f, 0}),
                            keep(JackpotArt::Chest(false, 168, 140)));
    s.chestOpened = Picture(Place("ChestOpened", canvas, {0, -140}, {420, 350}, {0.5f, 0.5f}, {0.5f, 0}),
                            keep(JackpotArt::Chest(true, 168, 140)));
    s.coinsHolder = Place("Coins", canvas, {0, 1060}, {10, 10})->GetGameObject();
    s.winPoints = Caption(Place(WinPointsName, canvas, {0, -330}, {900, 160}), 120, GoldText, "");
    s.starsHolder = Place("Stars", canvas, glowAt, {10, 10})->GetGameObject();

    // Buttons over the tap area, then the fade over everything.
    s.exitBtn = Place(ExitName, canvas, {110, -110}, {150, 150}, {0, 1})->GetGameObject();
    Press(Picture(RectTransform::Of(s.exitBtn), keep(JackpotArt::ExitIcon(96)), ButtonColour), [this] { machine->OnExit(); });
    s.muteBtn = Picture(Place(MuteName, canvas, {-110, -110}, {150, 150}, {1, 1}), keep(JackpotArt::SpeakerIcon(96, true)),
                        ButtonColour);
    Press(s.muteBtn, [this] { machine->OnMute(); });
    // Lies exactly over the mute button. Present shows one of the two, depending on whether sound
    // is on.
    s.unmuteBtn = Picture(Place(UnmuteName, canvas, {-110, -110}, {150, 150}, {1, 1}),
                          keep(JackpotArt::SpeakerIcon(96, false)), ButtonColour);
    Press(s.unmuteBtn, [this] { machine->OnUnmute(); });
    // Created last so that it covers everything, buttons included. With raycasts off it does not
    // block presses, and Present sets its alpha.
    s.fade = Picture(Filling("Fade", canvas), nullptr, {0, 0, 0, 1});

    // Sound: music and effects on two sources.
    s.bgmSource = std::make_unique<Host::AudioSource>(settings.mixer);
    s.bgmSource->SetClip(JackpotSounds::Clip(JackpotSounds::MusicName));
    s.bgmSource->SetLoop(true);
    s.bgmSource->SetVolume(0.6f);
    s.sfxSource = std::make_unique<Host::AudioSource>(settings.mixer);
    // A name without a clip is left out, and asking for that sound later simply plays nothing.
    for (const char* name : {Jackpot::StartSound, Jackpot::StopSound, Jackpot::RestSound, Jackpot::ChargeSound,
                             Jackpot::WinSound, Jackpot::CoinsSound, Jackpot::ChestSound, Jackpot::StarsSound})
        if (auto clip = JackpotSounds::Clip(name)) s.sfx.push_back(std::move(clip));

    s.effects = EffectAssets();
    s.particleSettings = P::ParticleSystemSettings::Current();
    // The effects draw from the same random source as the machine, so their draws advance a common
    // sequence.
    s.particleSettings.random = &random;

    // The machine wakes: captures the colours and registers itself; its object stays hidden.
    for (std::size_t g = 0; g < s.glows.size(); ++g) setup.glowColours[g] = FromHost(s.glows[g]->GetColor());
    setup.muteColour = FromHost(s.muteBtn->GetColor());
    setup.availableTextScale = 1;
    // Everything the machine needs from the scene must be in setup by now, since it is moved from
    // here.
    machine = std::make_unique<Jackpot>(std::move(setup), random);
    machine->playClip = [this](std::string_view name) {
        // Finds the clip by its name and plays the first match; an unknown name is ignored.
        for (const auto& clip : scene->sfx)
            if (clip->Name() == name) {
                scene->sfxSource->PlayOneShot(clip);
                return;
            }
    };
    machine->setMusic = [this](bool on) {
        // Switching the music on while it already plays changes nothing, so repeated calls do not
        // restart the tune.
        if (!on) scene->bgmSource->Stop();
        else if (!scene->bgmSource->IsPlaying()) scene->bgmSource->Play();
    };
    // Brings the new scene in line with the machine at once, so the widgets are not left as they
    // were created until the first frame.
    Present();
}

void JackpotGame::Update() {
    if (!machine) return;
    const float dt = Host::Time::DeltaTime();
    // The back key is read here and passed in as a flag, so the machine itself does not touch the
    // input.
    machine->Update(dt, static_cast<float>(Host::Time::GameTime()), Host::Input::GetKeyDown(Host::Key::Escape));
}

void JackpotGame::LateUpdate() {
    // After every update of the frame, so taps handled by the event system show in the same frame.
    if (!machine) return;
    const float dt = Host::Time::DeltaTime();
    Present();
    const Jackpot& m = *machine;
    // The coins need both flags, so their holder can stay active while the shower is stopped. The
    // stars have no playing flag and run as long as they are active.
    PresentEffect(coins, m.coinsActive, m.coinsPlaying, CoinsEmitter, scene->coinsHolder, dt);
    PresentEffect(stars, m.starsActive, true, StarsEmitter, scene->starsHolder, dt);
}

// Takes the pointer by reference because it creates and drops the effect itself. An effect exists
// only while the machine is shown and both flags are set.
void JackpotGame::PresentEffect(std::unique_ptr<P::ParticleEffect>& effect, bool active, bool playing, int emitter,
                                GameObject* parent, float dt) {
    if (!machine->shown || !active || !playing) {
        effect.reset(); // a stopped effect starts from nothing the next time
        return;
    }
    if (!effect) {
        effect = std::make_unique<P::ParticleEffect>(emitter, scene->effects, parent, scene->particleSettings);
        effect->SetScale(1);
        effect->SetRotation(0);
        effect->SetX(0);
        effect->SetY(0);
        effect->SetZ(EffectDepth);
    }
    // Also runs in the frame that created the effect, so its first step is not delayed.
    effect->Update(dt);
}

void JackpotGame::Present() {
    if (!machine || !scene) return;
    const Jackpot& m = *machine;
    Scene& s = *scene;
    // Compares with the object's own flag, not with whether its parents are active, so the setting
    // stays right while the machine is hidden.
    auto show = [](GameObject* object, bool on) {
        if (object->ActiveSelf() != on) object->SetActive(on);
    };
    auto showC = [&](Host::Component* c, bool on) { show(c->GetGameObject(), on); };
    auto text = [](Host::UI::Text* widget, const std::string& value) {
        if (widget->GetText() != value) widget->SetText(value);
    };
    auto colour = [](Host::UI::Graphic* graphic, Host::Color c) {
        Host::Color now = graphic->GetColor();
        if (now.r != c.r || now.g != c.g || now.b != c.b || now.a != c.a) graphic->SetColor(c);
    };

    // Comes before everything else. While the machine is hidden the widgets keep their old state,
    // and the call that shows it again goes on to refresh them in the same pass.
    show(machineObject, m.shown);
    if (!m.shown) {
        // A hidden machine is silent.
        if (s.bgmSource->IsPlaying()) s.bgmSource->Stop();
        return;
    }
    show(s.exitBtn, m.exitShown);
    showC(s.availableText, m.availableTextShown);
    // Scales both directions alike, so the prompt grows and shrinks without being stretched.
    s.availableText->GetGameObject()->SetLocalScale({m.availableTextScale, m.availableTextScale, 1});
    showC(s.unavailableText, m.unavailableTextShown);
    showC(s.loseText, m.loseTextShown);
    s.loseText->GetGameObject()->SetLocalEulerAngles({0, m.loseTextAngle, 0});
    text(s.pointsText, m.pointsText);
    showC(s.fade, m.fadeActive);
    colour(s.fade, {0, 0, 0, m.fadeAlpha});
    colour(s.bkg, ToHost(m.bkgColour));
    for (std::size_t g = 0; g < s.glows.size(); ++g) {
        showC(s.glows[g], m.glowsActive);
        colour(s.glows[g], ToHost(m.glowColours[g]));
        // Even glows turn by the first angle and odd ones by the second, so the two layers at each
        // spot can move independently.
        s.glows[g]->GetGameObject()->SetLocalEulerAngles({0, 0, g % 2 == 0 ? m.glowAngle0 : m.glowAngle1});
    }
    showC(s.chestClosed, m.chestClosedShown);
    SetScaleY(s.chestClosed->GetGameObject(), m.chestClosedScaleY);
    showC(s.chestOpened, m.chestOpenedShown);
    SetScaleY(s.chestOpened->GetGameObject(), m.chestOpenedScaleY);
    showC(s.winPoints, m.winPointsShown);
    text(s.winPoints, m.winPointsText);
    SetScaleY(s.winPoints->GetGameObject(), m.winPointsScaleY);
    show(s.coinsHolder, m.coinsActive);
    show(s.starsHolder, m.starsActive);
    // The two buttons get opposite values, so exactly one is shown; both carry the same tint.
    showC(s.muteBtn, m.soundOn);
    showC(s.unmuteBtn, !m.soundOn);
    colour(s.muteBtn, ToHost(m.muteColour));
    colour(s.unmuteBtn, ToHost(m.muteColour));
    // Both loops stop at the shorter list, so a mismatch between the machine's reels and the
    // scene's images leaves some images unmoved instead of reading past the end.
    for (std::size_t r = 0; r < m.reels.size() && r < s.symbols.size(); ++r) {
        const auto& images = m.reels[r]->images;
        for (std::size_t i = 0; i < images.size() && i < s.symbols[r].size(); ++i) {
            RectTransform* rt = s.symbols[r][i];
            if (rt->GetAnchoredPosition().y != images[i].y) rt->SetAnchoredPosition({0, images[i].y});
            const float g = images[i].scale;
            // Checking x is enough, because x and y are always written with the same value.
            if (rt->GetGameObject()->GetLocalScale().x != g) rt->GetGameObject()->SetLocalScale({g, g, 1});
        }
    }
}

void JackpotGame::OnDestroy() {
    // The effects go first, since they use the assets and the texture destroyed below. The machine
    // follows while the scene still exists, because its callbacks read the scene's clips and
    // sources.
    coins.reset();
    stars.reset();
    machine.reset(); // leaves the registry
    if (scene) {
        for (const auto& texture : scene->textures) Host::Texture::Destroy(texture);
        if (scene->effects) Host::Texture::Destroy(scene->effects->texture);
        for (const auto& clip : scene->sfx) Host::AudioClip::Destroy(clip);
        if (scene->bgmSource) {
            // The music is stopped before its clip is destroyed, so the source is not still
            // playing it.
            scene->bgmSource->Stop();
            Host::AudioClip::Destroy(scene->bgmSource->GetClip());
        }
    }
}

} // namespace Quillora::Player::UI
