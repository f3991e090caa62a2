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
    for (const Case& c : cases)
        EXPECT_EQ(!DisplayProblem(c.display, c.wayland, c.requested).empty(), c.refused)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.requested ? c.requested : "-");
}

TEST(DisplayCheckTest, AQuietFallbackToAnInvisibleDriverIsRefused) {
    EXPECT_TRUE(DriverProblem("x11", nullptr).empty());
    EXPECT_TRUE(DriverProblem("wayland", "wayland").empty());
    EXPECT_FALSE(DriverProblem("offscreen", nullptr).empty());
    EXPECT_FALSE(DriverProblem("dummy", "x11").empty());
    EXPECT_TRUE(DriverProblem("offscreen", "offscreen").empty());
    const std::string message = NoWindowMessage(DriverProblem("dummy", nullptr));
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_NE(message.find("dummy"), std::string::npos) << message;
}

}  // namespace
