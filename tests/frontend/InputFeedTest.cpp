/*
 * Checks how InputFeed shares one Input between scripts and the player: an idle feed leaves
 * scripted values alone, and a player's touch overrides them until it ends.
 */
#include <gtest/gtest.h>

#include "frontend/core/InputFeed.h"
#include "platform/input/Input.h"

using platform::Input;

namespace {

TEST(InputFeedTest, ScriptedValuesStayUntilThePlayerTouchesSomething) {
    Input input;
    frontend::InputFeed feed;
    input.SetAxis(Input::kHorizontal, 0.7f);  // as a script's `axis` does
    input.SetButton(Input::kJump, true);
    feed.Apply({}, input);
    EXPECT_FLOAT_EQ(input.GetAxis(Input::kHorizontal), 0.7f);
    EXPECT_TRUE(input.GetButton(Input::kJump));

    // The player's whole stick replaces the scripted one, so horizontal falls from 0.7 to 0
    // although only vertical is pushed.
    feed.Apply({true, {0, -1}, {"Jump"}}, input);
    EXPECT_FLOAT_EQ(input.GetAxis(Input::kHorizontal), 0);
    EXPECT_FLOAT_EQ(input.GetAxis(Input::kVertical), -1);
    feed.Apply({}, input);
    EXPECT_FLOAT_EQ(input.GetAxis(Input::kVertical), 0) << "letting go centres the stick";
    EXPECT_FALSE(input.GetButton(Input::kJump));

    input.SetAxis(Input::kVertical, 0.3f);
    feed.Apply({}, input);
    EXPECT_FLOAT_EQ(input.GetAxis(Input::kVertical), 0.3f) << "centred only once";
}

}  // namespace
