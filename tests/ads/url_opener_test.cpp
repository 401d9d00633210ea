/*
 * Covers the path of a web address from the check to the program that opens it. IsWebAddress
 * decides what may pass, XdgOpenUrlOpener starts a child process with the address, and the
 * headless services swap in a recorder. The child process is tested for real, with a small script
 * that reports the arguments it received.
 */
#include "platform/services/url_opener.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/platform_services.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using services::IsWebAddress;

TEST(UrlOpener, OnlyWebAddressesArePassedOn) {
    struct Case {
        const char* address;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com/app?id=1&ref=menu", true},
        {"http://example.com", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.ok) << c.address;
}

TEST(UrlOpener, TheAddressReachesTheOpenerAsOneArgumentWithNoShell) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "starts a child process, which the web build under node cannot; the "
                    "browser's opener is window.open";
#else
    test::ScratchDir dir;
    // Stands in for xdg-open: writes how many arguments it got and the first one.
    const std::string fake =
        dir.Write("fake-open", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$0.out\"\n");
    // Without the execute bit the script could not be started as a program.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    // Shell syntax a shell would act on; no spaces, as a web address has none.
    const std::string address =
        "https://example.com/a?b=1&c=$(touch${IFS}" + (dir / "pwned") + ");d=`id`|tee>x";

    services::XdgOpenUrlOpener opener(fake);
    ASSERT_TRUE(opener.Open(address));
    // Waiting comes before reading the output, since the script may still be writing it. The
    // result holds one exit code per child, here a single 0.
    EXPECT_EQ(opener.WaitForAll(), std::vector<int>{0});
    std::ifstream out(fake + ".out");
    std::string count, first;
    std::getline(out, count);
    std::getline(out, first);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, address);
    // This file would appear only if something had run the $(touch...) part of the address.
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // Empty also because the earlier wait already collected the first child's exit code.
    EXPECT_TRUE(opener.WaitForAll().empty()) << "a refused address starts nothing";
    services::XdgOpenUrlOpener missing(dir / "no-such-program");
    EXPECT_FALSE(missing.Open("https://example.com"));
#endif
}

TEST(UrlOpener, HeadlessServicesRecordAddressesAndOpenNothing) {
    test::Harness h;
    test::ScratchDir dir;
    h.engine().trace().Open(dir / "trace.jsonl");
    auto& svc = services::Install(h.engine(), services::ServicesConfig{});
    auto* recorder = dynamic_cast<services::RecordingUrlOpener*>(&svc.urls());
    // The cast gives null if another kind of opener was installed, so stop before using it.
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(svc.OpenURL("https://example.com/privacy"));
    EXPECT_FALSE(svc.OpenURL("ftp://example.com"));
    EXPECT_EQ(recorder->opened(), std::vector<std::string>{"https://example.com/privacy"});
    const auto urls = test::Events(test::ReadTrace(dir / "trace.jsonl"), "url");
    // Both attempts are traced, though the recorder holds only the accepted one.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["opened"], true);
    EXPECT_EQ(urls[1]["opened"], false);
}

}  // namespace
}  // namespace dl
