// quillora-devserver: the development content server for the demo and by-hand testing.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <thread>

#include "tools/devserver/DevServer.h"

namespace {
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }
// "\xNN" in a body stands for that byte (a truncated or mistyped MessagePack reply).
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else out += text[i];
    }
    return out;
}

// A fault script: one fault a line, "<code or *> [after=N] [times=N] [status=N] [xstatus=N]
// [delay=SECONDS] [close] [carry] [header=NAME:VALUE] [body=TEXT...]" ('#' starts a comment line;
// body= takes the rest of the line). Throws on a word it does not know.
std::vector<Quillora::DevServer::Fault> ReadFaults(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the fault script " + path);
    std::vector<Quillora::DevServer::Fault> faults;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        Quillora::DevServer::Fault fault;
        if (word != "*") fault.code = word;
        while (words >> word) {
            auto eq = word.find('=');
            std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
            if (key == "after") fault.after = std::stoi(value);
            else if (key == "times") fault.times = std::stoi(value);
            else if (key == "status") fault.httpStatus = std::stoi(value);
            else if (key == "xstatus") fault.xStatus = std::stoi(value);
            else if (key == "delay") fault.delaySeconds = std::stod(value);
            else if (key == "close") fault.closeConnection = true;
            else if (key == "carry") fault.carryOut = true;
            else if (key == "header" && value.find(':') != std::string::npos)
                fault.headers.emplace_back(value.substr(0, value.find(':')), value.substr(value.find(':') + 1));
            else if (key == "body") {
                std::string rest;
                std::getline(words, rest);
                fault.body = Unescape(value + rest);
                break;
            } else throw std::runtime_error(path + ":" + std::to_string(number) + ": unknown word \"" + word + "\"");
        }
        faults.push_back(std::move(fault));
    }
    return faults;
}
} // namespace

int main(int argc, char** argv) {
    Quillora::DevServer::DevServer::Settings settings;
    std::string faultScript;
    settings.database = "devserver.sqlite";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
        else if (arg == "--faults") faultScript = value();
        else {
            std::fprintf(stderr, "usage: quillora-devserver [--db FILE] [--content FOLDER] [--port N] [--client-id ID]\n"
                                 "                          [--faults SCRIPT]\n"
                                 "  the client secret comes from QUILLORA_CLIENT_SECRET when it is set\n");
            return 2;
        }
    }
    // The secret stays out of the command line, where every user of the machine could read it.
    if (const char* secret = std::getenv("QUILLORA_CLIENT_SECRET"); secret && *secret) settings.clientSecret = secret;
    try {
        Quillora::DevServer::DevServer server(settings);
        if (!faultScript.empty())
            for (auto& fault : ReadFaults(faultScript)) server.AddFault(std::move(fault));
        std::printf("%s\n", server.BaseUrl().c_str());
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
