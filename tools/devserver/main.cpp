// quillora-devserver: the development content server for the demo and by-hand testing.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/devserver/DevServer.h"

namespace {
// Written by the signal handler and read by the loop in main; volatile sig_atomic_t is a type the
// language lets a handler write.
volatile std::sig_atomic_t stop = 0;
// Only sets the flag, since very little else may be done inside a handler; the shutdown itself
// runs in main.
void OnSignal(int) { stop = 1; }
} // namespace

int main(int argc, char** argv) {
    Quillora::DevServer::DevServer::Settings settings;
    settings.database = "devserver.sqlite";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop doesn't
        // read the value as an option. An option at the end of the line ends the program with code
        // 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quillora-devserver: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--db") settings.database = value();
        else if (arg == "--content") settings.contentFolder = value();
        else if (arg == "--port") settings.port = std::stoi(value());
        else if (arg == "--client-id") settings.clientId = value();
        else {
            std::fprintf(stderr, "usage: quillora-devserver [--db FILE] [--content FOLDER] [--port N] [--client-id ID]\n"
                                 "  the client secret comes from QUILLORA_CLIENT_SECRET when it is set\n");
            return 2;
        }
    }
    // The secret stays out of the command line, where every user of the machine could read it.
    if (const char* secret = std::getenv("QUILLORA_CLIENT_SECRET"); secret && *secret) settings.clientSecret = secret;
    try {
        Quillora::DevServer::DevServer server(settings);
        std::printf("%s\n", server.BaseUrl().c_str());
        // Into a pipe stdout is usually buffered in full, so without the flush a script waiting
        // for the address would see nothing while the server runs.
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillora-devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
