#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Quillora::Player::Tellcore {

// Opens links from the server (maintenance, store, menu links) in the system browser. Only http
// and https links with a host are opened, by spawning "xdg-open" with the link as its one
// argument (no shell sees it); any other link is logged by its scheme and dropped.
class LinkOpener {
public:
    static constexpr const char* Program = "xdg-open";
    // Starts a program with the arguments (argv[0] first); true when it started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    explicit LinkOpener(Spawner spawner = {});
    // True when the link was handed to the browser.
    bool Open(const std::string& link) const;
    static bool IsWebLink(const std::string& link);
    // posix_spawnp without a shell, the child not waited for.
    static bool Spawn(const std::vector<std::string>& argv);

private:
    Spawner spawner;
};

} // namespace Quillora::Player::Tellcore
