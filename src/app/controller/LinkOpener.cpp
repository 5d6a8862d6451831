/*
 * Decides whether a link may go to the system browser and starts the program for it. Open tests
 * the link with IsWebLink, logs a refused one, and passes an accepted one to the spawner held
 * since construction, which is Spawn unless the caller gave another.
 */
#include "LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <csignal>

#include "host/core/Log.h"

extern char** environ;

namespace Quillora::Player::Tellcore {

LinkOpener::LinkOpener(Spawner s) : spawner(s ? std::move(s) : Spawner(&LinkOpener::Spawn)) {}

bool LinkOpener::IsWebLink(const std::string& link) {
    std::string lower;
    for (char c : link.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t rest = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (rest == 0 || link.size() <= rest) return false;
    // No control characters or spaces anywhere; a host must follow the scheme.
    for (unsigned char c : link)
        if (c < 0x21 || c == 0x7f) return false;
    return link[rest] != '/';
}

bool LinkOpener::Open(const std::string& link) const {
    if (!IsWebLink(link)) {
        auto colon = link.find(':');
        // A colon past index 16 does not count as the end of a scheme, which keeps long text out
        // of the log.
        std::string scheme = colon == std::string::npos || colon > 16 ? std::string("(none)") : link.substr(0, colon);
        Host::Log::Warning("Not opening a link that is not a web link (scheme " + scheme + ")");
        return false;
    }
    return spawner({Program, link});
}

bool LinkOpener::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // The child is never waited for: let the system reap it.
    std::signal(SIGCHLD, SIG_IGN);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer; the others borrow from argv, which outlives
    // the call.
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) Host::Log::Warning(std::string("Could not start ") + argv[0]);
    return rc == 0;
}

} // namespace Quillora::Player::Tellcore
