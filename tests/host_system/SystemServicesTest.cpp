/*
 * Checks that only http and https addresses with a host reach the URL backend, that refusals and
 * backend failures are logged with different warnings, and that the clipboard works without a
 * display.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/system/Clipboard.h"
#include "host/system/OpenUrl.h"

TEST(OpenUrl, OpensOnlyWebAddressesWithAHost) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/story?id=3", true},
        {"http://example.org", true},
        {"HTTPS://Example.org:8443/a#b", true},
        {"https://user@example.org/", true},
        {"https://[::1]:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"https://exa mple.org", false},
        {"https://example.org/\nrm", false},
        {"example.org", false},
        {"", false},
    };
    // Swaps the real backend for one that only remembers addresses, so running the test starts no
    // browser.
    Host::OpenUrl::UseRecorder();
    for (const auto& c : cases) {
        // A new capture for each row, so an earlier refusal cannot count for this one.
        Host::LogCapture log;
        EXPECT_EQ(Host::OpenUrl::Open(c.url), c.opened) << c.url;
        // The list keeps growing over the rows, so only its last entry is compared; the empty
        // check comes first because back() on an empty list is undefined.
        EXPECT_EQ(!Host::OpenUrl::Opened().empty() && Host::OpenUrl::Opened().back() == c.url, c.opened) << c.url;
        EXPECT_EQ(log.Contains(Host::LogLevel::Warning, "Refused to open"), !c.opened) << c.url;
    }
    Host::OpenUrl::Reset();
}

TEST(OpenUrl, AFailingBackendIsReported) {
    // The address is acceptable here, so the failure can only come from the backend.
    Host::OpenUrl::SetBackend([](const std::string&) { return false; });
    Host::LogCapture log;
    EXPECT_FALSE(Host::OpenUrl::Open("https://example.org"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "Could not open"));
    // The backend is shared state, so it is put back for later tests.
    Host::OpenUrl::Reset();
}

TEST(Clipboard, HeadlessKeepsTheTextInMemory) {
    Host::Clipboard::SetText("ユーザー 42");
    EXPECT_EQ(Host::Clipboard::GetText(), "ユーザー 42");
    // Reset drops the stored text too.
    Host::Clipboard::Reset();
    EXPECT_EQ(Host::Clipboard::GetText(), "");
}
