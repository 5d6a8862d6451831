// The player executable: parses the command line, sets up the host and plays a story folder built
// by storykit, chapter by chapter, until the episode ends or it is asked to stop.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "DecisionScript.h"
#include "PlayTrace.h"
#include "ServerMode.h"
#include "StorySession.h"
#include "app/controller/Startup.h"
#include "host/audio/AudioOutput.h"
#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/Random.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/services/CrashReporter.h"
#include "host/services/Social.h"
#include "host/text/Font.h"
#include "host/storage/Storage.h"
#include "host/window/Window.h"
#include "player/engine/Engine.h"
#include "resources/LocalDirResourceProvider.h"
#include "resources/ResourceProvider.h"
#include "ui/GameUILayer.h"
#include "ui/I18N.h"

namespace {

// The shared random source's seed in a --frames run.
constexpr std::uint64_t FixedFramesSeed = 20261230;

// --screenshot-at ID[+N] FILE: the frame N frames after the command ID started playing.
struct KeyShot {
    std::string commandId;
    long long after = 0;
    std::string path;
    long long dueFrame = -1; // the rendered frame to take, once the command played
    bool written = false;
};

struct Options {
    std::string story;
    std::string episode;
    std::string name;
    bool headless = false;
    bool quiet = false;
    std::string screenshot;
    std::string deepLink;
    std::string server; // a content server's base URL: play through the app controller
    std::string data;   // the persistent data folder
    std::string trace;
    std::string script; // autoplay's answers at decision points
    std::vector<KeyShot> keyShots;
    int width = 1280;
    int height = 720;
    int interactive = -1; // -1: when standard input is a terminal
    long long frames = 0; // 0: until the episode ends or the player is asked to quit
};

void Usage() {
    std::cout << "usage: quillora-player [--story DIR] [--episode ID] [--name NAME] [--auto | --interactive]\n"
                 "                       [--headless] [--frames N] [--screenshot FILE] [--size WxH] [--quiet]\n"
                 "  --story DIR    a story folder built by storykit (default: the sample story)\n"
                 "  --episode ID   the episode to play (default: the first)\n"
                 "  --name NAME    the player's name in the story\n"
                 "  --auto         tap and choose by itself; --interactive: Enter continues, a number chooses\n"
                 "                 (default: interactive when standard input is a terminal)\n"
                 "  --headless     no window and no sound device (a window opens when a display exists)\n"
                 "  --frames N     stop after N frames\n"
                 "  --screenshot FILE  write a PNG of the frame after --frames N, or of the last frame\n"
                 "  --screenshot-at ID[+N] FILE  write a PNG of the frame N frames (default 0) after the\n"
                 "                 command ID started playing (repeatable)\n"
                 "  --size WxH     the window or headless frame size in pixels (default 1280x720)\n"
                 "  --quiet        log warnings and errors only\n"
                 "  --deep-link URL  the link the app was opened through (read by the social service)\n"
                 "  --server URL   log in at this content server, download and play its story (addresses\n"
                 "                 and the client secret otherwise come from the settings file)\n"
                 "  --data DIR     the persistent data folder (settings, saves, the download cache)\n"
                 "  --trace FILE   write one line per played command, checkpoint and decision\n"
                 "  --script FILE  autoplay's answers at the story's decision points, one a line (implies\n"
                 "                 --auto): choice N, premium yes|no, qte pass|fail,\n"
                 "                 chapter-end continue|restart|list, game-end restart-chapter|restart-episode|seasons|list,\n"
                 "                 season N, confirm yes|no\n";
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--headless") options.headless = true;
        else if (arg == "--quiet") options.quiet = true;
        else if (arg == "--auto") options.interactive = 0;
        else if (arg == "--interactive") options.interactive = 1;
        else if (arg == "--story") {
            if (!value(options.story)) return false;
        } else if (arg == "--episode") {
            if (!value(options.episode)) return false;
        } else if (arg == "--name") {
            if (!value(options.name)) return false;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            options.frames = std::strtoll(argv[++i], &end, 10);
            if (!end || *end || options.frames < 0) return false;
        } else if (arg == "--server") {
            if (!value(options.server)) return false;
        } else if (arg == "--data") {
            if (!value(options.data) || options.data.empty()) return false;
        } else if (arg == "--trace") {
            if (!value(options.trace) || options.trace.empty()) return false;
        } else if (arg == "--script") {
            if (!value(options.script) || options.script.empty()) return false;
        } else if (arg == "--deep-link") {
            if (!value(options.deepLink)) return false;
        } else if (arg == "--screenshot-at") {
            if (i + 2 >= argc) return false;
            KeyShot shot;
            std::string at = argv[++i];
            shot.path = argv[++i];
            if (auto plus = at.rfind('+'); plus != std::string::npos) {
                char* end = nullptr;
                const std::string count = at.substr(plus + 1);
                shot.after = std::strtoll(count.c_str(), &end, 10);
                if (count.empty() || !end || *end || shot.after < 0 || count.front() == '-' || count.front() == '+') return false;
                at.resize(plus);
            }
            if (at.empty() || shot.path.empty()) return false;
            shot.commandId = std::move(at);
            options.keyShots.push_back(std::move(shot));
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot) || options.screenshot.empty()) return false;
        } else if (arg == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &rest) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192)
                return false;
            options.width = w;
            options.height = h;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else return false;
    }
    return true;
}

// The sample story built next to the executable by the build, unless QUILLORA_STORY names another.
std::string DefaultStory(const char* argv0) {
    if (const char* env = std::getenv("QUILLORA_STORY"); env && *env) return env;
    std::string self = argv0;
    auto slash = self.rfind('/');
    std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/sample";
}

extern "C" void OnSignal(int) { Host::Loop::Quit(); }

// A run of a given number of frames advances the story by exactly one frame's time per frame
// (paced as usual), so the frame it ends on, and its screenshot, is the same on every machine and
// in a window or headless.
long long RunFrames(long long count) {
    using Clock = std::chrono::steady_clock;
    const int rate = std::max(1, Host::Time::TargetFrameRate());
    const float step = 1.0f / static_cast<float>(rate);
    long long frames = 0;
    while (frames < count && !Host::Loop::QuitRequested()) {
        auto start = Clock::now();
        Host::Loop::RunFrame(frames == 0 ? 0.0f : step);
        ++frames;
        if (frames < count && !Host::Loop::QuitRequested())
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(1.0 / rate)));
    }
    return frames;
}

// Takes the frame after --frames N (or the frame in which the loop is asked to stop) and writes it
// when the player stops.
struct Screenshot {
    std::string path;
    long long atFrame = 0;
    long long rendered = 0;
    std::optional<Host::Image> image;
    std::vector<KeyShot> keyShots;

    void OnFrameRendered() {
        ++rendered;
        for (auto& shot : keyShots)
            if (!shot.written && shot.dueFrame == rendered) WriteKeyShot(shot);
        if (path.empty()) return;
        if (atFrame > 0 ? rendered == atFrame : Host::Loop::QuitRequested()) image = Host::Graphics::ReadPixels();
    }
    // A command's time came, in the frame being run (rendered next).
    void OnCommand(const std::string& id) {
        for (auto& shot : keyShots)
            if (shot.commandId == id && shot.dueFrame < 0) shot.dueFrame = rendered + 1 + shot.after;
    }
    void WriteKeyShot(KeyShot& shot) {
        auto frame = Host::Graphics::ReadPixels();
        shot.written = frame && frame->WritePng(shot.path);
        if (shot.written) Host::Log::Info("Screenshot of " + shot.commandId + " written to " + shot.path);
        else Host::Log::Error("The screenshot of " + shot.commandId + " could not be written to " + shot.path);
        shot.dueFrame = 0; // taken (or failed): not again
    }
    // False, naming each, when a key-point shot was not written.
    bool KeyShotsWritten() const {
        bool all = true;
        for (const auto& shot : keyShots) {
            if (shot.written) continue;
            all = false;
            if (shot.dueFrame < 0) Host::Log::Error("No screenshot of " + shot.commandId + ": the command never played");
            else if (shot.dueFrame > 0)
                Host::Log::Error("No screenshot of " + shot.commandId + ": the player stopped before its frame");
        }
        return all;
    }
    bool Write() {
        if (path.empty()) return true;
        if (!image) { // stopped before a frame was taken: render the last state once more
            Host::Graphics::RenderFrame();
            image = Host::Graphics::ReadPixels();
        }
        if (!image || !image->WritePng(path)) {
            Host::Log::Error("The screenshot could not be written to " + path);
            return false;
        }
        Host::Log::Info("Screenshot written to " + path);
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    using namespace Quillora;
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (!options.script.empty() && options.interactive == 1) {
        std::fprintf(stderr, "quillora-player: --script answers for autoplay; it cannot go with --interactive\n");
        return 2;
    }
    auto script = std::make_shared<PlayerApp::DecisionScript>();
    if (!options.script.empty()) {
        std::string error;
        auto read = PlayerApp::DecisionScript::Read(options.script, error);
        if (!read) {
            std::fprintf(stderr, "quillora-player: --script %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
        *script = std::move(*read);
        options.interactive = 0;
    }
    Host::Log::SetInfoEnabled(!options.quiet);
    if (!options.data.empty()) {
        ::setenv(Host::Storage::DataDirVariable, options.data.c_str(), 1);
        Host::Storage::ResetPaths();
    }
    if (!options.deepLink.empty()) Host::LocalSocial::SetLaunchLink(options.deepLink);
    if (auto reporter = std::dynamic_pointer_cast<Host::LocalCrashReporter>(Host::CrashReporter::Platform()))
        reporter->InstallSignalHandlers(Host::LocalCrashReporter::DefaultReportFolder());
    PlayerApp::BuildInfo::Initialize();
    // Every line of a story is drawn with the default font: without it the player cannot start.
    if (auto error = Host::Fonts::LoadDefault()) {
        Host::Log::Error(*error);
        return 1;
    }
    // The texts of the in-game layer's buttons, until a table of the chosen language is installed.
    Player::UI::I18N::SetI18N({{Player::UI::GameUILayer::OkKey, "OK"}});
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Host::Time::SetTargetFrameRate(30);
    // A run of a fixed number of frames draws the same fog and sparks every time, so its frames
    // can be compared with earlier ones.
    if (options.frames > 0) Host::Random::Shared().Seed(FixedFramesSeed);
    bool interactive = options.interactive < 0 ? ::isatty(STDIN_FILENO) != 0 : options.interactive == 1;

    // With a content server (--server, or its address in the settings) the app controller plays;
    // otherwise a story folder plays straight from disk.
    bool serverMode = !options.server.empty() || PlayerApp::ServerMode::Configured();
    std::string story = options.story.empty() ? DefaultStory(argv[0]) : options.story;
    if (!serverMode) Player::ResourceProvider::SetProvider(std::make_shared<Player::LocalDirResourceProvider>(story));
    if (!options.headless) Host::AudioOutput::Install(Host::AudioOutput::OpenDefault());

    Host::WindowSettings windowSettings;
    windowSettings.width = options.width;
    windowSettings.height = options.height;
    windowSettings.title = "Quillora";
    windowSettings.mode = options.headless ? Host::WindowSettings::Mode::Headless : Host::WindowSettings::Mode::Auto;
    auto window = Host::Window::Open(windowSettings);
    if (!window) Host::Log::Warning("Nothing can be rendered on this machine; the story plays in the terminal only");
    Screenshot screenshot{options.screenshot, options.frames, 0, std::nullopt, options.keyShots};
    if (window) window->SetFrameRendered([&screenshot] { screenshot.OnFrameRendered(); });

    PlayerApp::StorySession::Options sessionOptions;
    sessionOptions.episodeId = options.episode;
    sessionOptions.playerName = options.name;
    sessionOptions.autoplay = !interactive;
    sessionOptions.driveOnly = serverMode;
    sessionOptions.view = std::make_shared<PlayerApp::ConsoleTextBoxView>();
    sessionOptions.script = script;
    // The chapter's orientation shapes the window (and the headless frame): a window wider than
    // tall stands in landscape and plays any drama so; otherwise the drama's orientation decides.
    auto setOrientation = [&window](bool landscape) {
        Host::Log::Info(std::string("Orientation: ") + (landscape ? "landscape" : "portrait"));
        if (window) window->SetOrientation(landscape);
    };
    if (!serverMode) sessionOptions.setOrientation = setOrientation;
    std::unique_ptr<PlayerApp::ServerMode> app;
    sessionOptions.screensAsking = [&app] { return app && app->ScreensAsking(); };
    auto* session = PlayerApp::StorySession::CreatePlayScene(sessionOptions);
    // The trace follows the commands for the key-point screenshots too.
    std::shared_ptr<PlayerApp::TraceModule> trace;
    if (!options.trace.empty() || !options.keyShots.empty()) {
        trace = std::make_shared<PlayerApp::TraceModule>(options.trace);
        if (!trace->Good()) {
            Host::Log::Error("The trace file cannot be written: " + options.trace);
            return 1;
        }
        Player::Engine::RegisterModule(trace, false, -1);
        script->onDecision = [trace](std::string_view kind, const std::string& answer) { trace->Decision(kind, answer); };
        trace->onCommand = [&screenshot](const std::string& id) { screenshot.OnCommand(id); };
    }
    if (serverMode) {
        // Where nothing can be drawn the terminal stands in for the in-game panels too.
        app = std::make_unique<PlayerApp::ServerMode>(options.server, sessionOptions.view, trace,
                                                      window ? session->Bridge() : nullptr);
        if (window) app->UseScreens(interactive ? nullptr : script); // the shell's screens wherever they can show
        app->setOrientation = setOrientation;
        // The play scene is the build's only scene: start-up launches the controller at once.
        session->GetGameObject()->AddComponent<Player::Tellcore::EngineServicesInitializer>();
        bool started = false;
        Player::Tellcore::Init::Setup({}, [&] { started = app->Start(); });
        if (!started) return 1;
    }

    if (interactive) {
        std::printf("Enter continues; a number picks a choice. Ctrl-C quits.\n");
        // Lines typed on standard input reach the session on the main thread.
        std::thread([weak = session->Weak<PlayerApp::StorySession>(), server = app.get()] {
            std::string line;
            while (std::getline(std::cin, line))
                Host::Loop::Post([weak, line, server] {
                    if (server && server->ConsoleLine(line)) return; // the shell's screens first
                    if (auto s = weak.lock()) s->OnConsoleLine(line);
                });
            Host::Loop::Post([] { Host::Loop::Quit(); });
        }).detach();
    }

    Host::Log::Info("Quillora player: " + (serverMode ? std::string("server mode") : story) +
                    (!window || window->IsHeadless() ? " (headless)" : ""));
    // Decided before the frame renders, so the screenshot of the last frame is taken in time.
    auto quitWhenFinished = Host::Loop::AddHook(Host::Loop::Phase::Render, [session, &app] {
        if (app) app->Frame();
        if (session->Finished() || (app && app->Finished())) Host::Loop::Quit();
    });
    if (window) window->InstallHooks(); // after the quit hook
    long long frames = options.frames > 0 ? RunFrames(options.frames) : Host::Loop::Run();
    Host::Loop::RemoveHook(quitWhenFinished);
    if (trace) Player::Engine::UnregisterModule(trace.get());
    bool failed = session->Failed() || (app && !app->Played());
    if (app && !app->Played()) Host::Log::Error("No chapter was played");
    app.reset();
    Host::Log::Info("Quillora player stopped after " + std::to_string(frames) + " frames");
    if (window && !screenshot.Write()) failed = true;
    if (!window && (!options.screenshot.empty() || !options.keyShots.empty())) {
        Host::Log::Error("No screenshot: nothing was rendered");
        failed = true;
    }
    if (window && !screenshot.KeyShotsWritten()) failed = true;
    Host::Loop::Reset();
    window.reset();
    Host::AudioOutput::Install(nullptr);
    Player::ResourceProvider::SetProvider(nullptr);
    std::fflush(stdout);
    std::_Exit(failed ? 1 : 0); // the input thread may still be blocked on standard input
}
