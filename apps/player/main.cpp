// The player executable: parses the command line, sets up the host and runs the frame loop.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "host/core/Log.h"
#include "host/core/Loop.h"
#include "host/core/Time.h"

namespace {

struct Options {
    bool headless = false;
    long long frames = 0; // 0: until asked to quit
    bool quiet = false;
};

void Usage() {
    std::cout << "usage: quillora-player [--headless] [--frames N] [--quiet]\n"
                 "  --headless   run without a window\n"
                 "  --frames N   stop after N frames\n"
                 "  --quiet      log warnings and errors only\n";
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--headless") options.headless = true;
        else if (arg == "--quiet") options.quiet = true;
        else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            options.frames = std::strtoll(argv[++i], &end, 10);
            if (!end || *end || options.frames < 0) return false;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else return false;
    }
    return true;
}

extern "C" void OnSignal(int) { Host::Loop::Quit(); }

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    Host::Log::SetInfoEnabled(!options.quiet);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Host::Time::SetTargetFrameRate(30);
    Host::Log::Info(std::string("Quillora player starting") + (options.headless ? " (headless)" : ""));
    long long frames = Host::Loop::Run(options.frames);
    Host::Log::Info("Quillora player stopped after " + std::to_string(frames) + " frames");
    Host::Loop::Reset();
    return 0;
}
