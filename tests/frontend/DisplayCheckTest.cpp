/*
 * Checks the decision whether a window can be shown, made from the display variables, the video
 * driver requested and the one actually in use. Each check returns text: empty means go ahead,
 * otherwise it is the reason for refusing, which NoWindowMessage builds into the full message.
 */
#include <gtest/gtest.h>

#include "frontend/core/DisplayCheck.h"

using namespace frontend;

namespace {

TEST(DisplayCheckTest, RefusesToRunWithoutADisplayUnlessAnInvisibleDriverWasAskedFor) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* requested;
        bool refused;
    } cases[] = {
        {":0", nullptr, nullptr, false},    {nullptr, "wayland-0", nullptr, false},
        {nullptr, nullptr, nullptr, true},  {"", "", nullptr, true},
        {nullptr, nullptr, "x11", true},    {nullptr, nullptr, "offscreen", false},
        {nullptr, nullptr, "dummy", false},
    };
    // Null pointers are printed as "-", since streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(!DisplayProblem(c.display, c.wayland, c.requested).empty(), c.refused)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.requested ? c.requested : "-");
}

TEST(DisplayCheckTest, AQuietFallbackToAnInvisibleDriverIsRefused) {
    // The first argument is the driver in use, the second the one requested. An invisible driver
    // passes only when that same one was requested, so "dummy" after asking for "x11" is a
    // problem.
    EXPECT_TRUE(DriverProblem("x11", nullptr).empty());
    EXPECT_TRUE(DriverProblem("wayland", "wayland").empty());
    EXPECT_FALSE(DriverProblem("offscreen", nullptr).empty());
    EXPECT_FALSE(DriverProblem("dummy", "x11").empty());
    EXPECT_TRUE(DriverProblem("offscreen", "offscreen").empty());
    const std::string message = NoWindowMessage(DriverProblem("dummy", nullptr));
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_NE(message.find("dummy"), std::string::npos) << message;
}

TEST(DisplayCheckTest, ADisplayThatWasNamedButDidNotAnswerIsNamedInTheRefusal) {
    // DISPLAY=:99 with no server there: the window system falls back to 'offscreen', and the
    // message blamed the drivers instead of the display.
    const std::string x = DriverProblem("offscreen", nullptr, ":99", nullptr);
    EXPECT_NE(x.find("DISPLAY=:99"), std::string::npos) << x;
    EXPECT_NE(x.find("cannot be reached"), std::string::npos) << x;
    // The reason must point at the display, so the word "driver" may not appear in it.
    EXPECT_EQ(x.find("driver"), std::string::npos) << x;
    const std::string both = DriverProblem("offscreen", nullptr, ":1", "wayland-1");
    // Both variables are named when both were set.
    EXPECT_NE(both.find("DISPLAY=:1, WAYLAND_DISPLAY=wayland-1"), std::string::npos) << both;
    EXPECT_TRUE(DriverProblem("x11", nullptr, ":99", nullptr).empty()) << "it answered";
}

}  // namespace
