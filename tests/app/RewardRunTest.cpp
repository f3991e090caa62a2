// The continue after death as a headless run plays it: the death menu, a video ended by the
// script, the reward panel and the shield, the same byte for byte on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "support/MiniJson.h"
#include "support/RunBinary.h"

using testing_support::Json;
using testing_support::ParseJson;
using testing_support::RunGame;
using testing_support::TempFile;

namespace {

using Actions = std::vector<std::pair<double, std::string>>;

/// Plays, steers in slow circles and sprints now and then, until `until`.
Actions Circles(double until) {
    // Turns come once a second, at whole seconds below `until`. Jump is held at 7, 14, 21 and
    // released at 8, 15, 22, so a sprint lasts one second; the release at 1 has nothing to let go.
    Actions actions{{0, "press OnPlayButton"}};
    for (int t = 1; t < until; ++t) {
        std::ostringstream axis;
        axis << "axis " << std::cos(0.4 * t) << " " << std::sin(0.4 * t);
        actions.emplace_back(t, axis.str());
        if (t % 7 == 0) actions.emplace_back(t, "hold Jump");
        if (t % 7 == 1) actions.emplace_back(t, "release Jump");
    }
    return actions;
}

// Takes its own copy to sort. The sort must be stable because several actions share a time: a
// report, a press and another report at the same moment have to stay in the order they were added.
std::string ScriptText(Actions actions) {
    std::stable_sort(actions.begin(), actions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream s;
    // Seventeen digits let a double survive the trip through text unchanged, so the times in the
    // script are exactly those computed here.
    s.precision(17);
    for (const auto& [time, action] : actions)
        s << "at " << time << " " << action << "\n";
    return s.str();
}

std::string Head(const Json& snapshot) {
    const Json& head = snapshot["rewards"]["head"];
    return head.IsNull() ? "none" : head.String();
}

// A preference that was not saved has no key in the report and counts as 0.
int Pref(const Json& snapshot, const std::string& key) {
    const Json& prefs = snapshot["preferences"];
    return prefs.Has(key) ? int(prefs[key].Number()) : 0;
}

/// The first half second at which the circling player's head is in the death menu.
double DeathTime() {
    Actions actions = Circles(120);
    // Reports are asked for from 0.5 s up to 119.5 s, and the first that shows the death menu
    // gives the time.
    for (int k = 1; k < 240; ++k)
        actions.emplace_back(k * 0.5, "report");
    const auto run = RunGame({"--headless", "--seed", "11", "--seconds", "120", "--script",
                              TempFile("probe.script", ScriptText(actions)), "--report", "-"});
    // EXPECT is needed here, since ASSERT returns without a value and does not compile in a
    // function that returns double.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Json report = ParseJson(run.out);
    for (const Json& snap : report.Items())
        if (Head(snap) == "death menu") return snap["time"].Number();
    return -1;
}

// Finds the time of death once for the suite with a probe run, then lets each test replay the same
// circles up to it and add its own actions. This works only while the tests use the probe's seed,
// 11, and the same steering.
class RewardRun : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { death = DeathTime(); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no script is built from
        // the value -1.
        ASSERT_GT(death, 0) << "the circling player never died in two minutes";
    }
    /// The circling run up to its death, then `after`, a list of (seconds after the death,
    /// action) lines.
    std::string Script(std::initializer_list<std::pair<double, const char*>> after) {
        // Steering stops at the death, but up to there it matches the probe. With a death seen at
        // 37.5 s the last turn is at 37 s, and an action with delay 0.5 runs at 38 s.
        Actions actions = Circles(death);
        for (const auto& [delay, action] : after)
            actions.emplace_back(death + delay, action);
        return ScriptText(actions);
    }
    static inline double death = -1;
};

TEST_F(RewardRun, ACompletedVideoContinuesTheSameSnakeTheSameWayEveryRun) {
    const auto script = TempFile("continue.script", Script({{0.5, "report"},
                                                            {0.5, "press RewardDontDieButton"},
                                                            {0.5, "report"},
                                                            {1, "ad finish"},
                                                            {1, "report"},
                                                            {1.1, "report"},
                                                            {2, "press ContinueButton"},
                                                            {2.1, "report"},
                                                            {5.5, "report"},
                                                            {6, "ad finish"}}));
    // Seven seconds after the death leave one more second once the last action, at 6 s, has run.
    const std::vector<std::string> args{
        "--headless", "--seed", "11",       "--seconds", std::to_string(death + 7),
        "--script",   script,   "--report", "-"};
    const auto run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RunGame(args).out, run.out) << "byte for byte";
    const Json report = ParseJson(run.out);
    // Six reports come from the script and the seventh from the end of the run.
    ASSERT_EQ(report.Items().size(), 7u);

    const Json& menu = report[0];
    EXPECT_EQ(Head(menu), "death menu");
    // Game time stands still in the menu, yet the script's clock goes on, so later actions are
    // still reached.
    EXPECT_EQ(menu["timeScale"].Number(), 0);
    EXPECT_TRUE(menu["rewards"]["broker"]["primaryLoaded"].Bool());

    // This report has the same time as the press before it and already shows its effect.
    const Json& playing = report[1];
    EXPECT_EQ(playing["rewards"]["broker"]["onShow"].String(), "primary");
    EXPECT_FALSE(playing["rewards"]["broker"]["primaryLoaded"].Bool()) << "used up";
    EXPECT_EQ(Pref(playing, "RewardContinue"), 1);

    // Finishing the video clears one preference and sets the other. The second is back at 0 a
    // tenth of a second later, so the hand-over shows only in this snapshot.
    const Json& earned = report[2];
    EXPECT_TRUE(earned["rewards"]["broker"]["onShow"].IsNull());
    EXPECT_EQ(Pref(earned, "GiveContinueReward"), 1);
    EXPECT_EQ(Pref(earned, "RewardContinue"), 0);

    const Json& ready = report[3];
    EXPECT_EQ(Head(ready), "reward ready");
    // The reward panel slows the game almost to a halt but not to 0; the tolerance is tight enough
    // to tell the two apart.
    EXPECT_NEAR(ready["timeScale"].Number(), 0.0001, 1e-9);
    EXPECT_EQ(Pref(ready, "GiveContinueReward"), 0);

    const Json& shielded = report[4];
    EXPECT_EQ(Head(shielded), "shielded");
    EXPECT_EQ(shielded["timeScale"].Number(), 1);
    // Equal points show that the snake was continued and not started afresh.
    EXPECT_EQ(shielded["player"]["points"].Number(), menu["player"]["points"].Number());
    EXPECT_EQ(Head(report[5]), "playing") << "3 s later";

    bool noVideoLine = false;
    // The second "ad finish" runs at 6 s, after the last scripted report at 5.5 s, so its error is
    // looked for in the final snapshot.
    for (const Json& line : report[6]["log"].Items())
        noVideoLine |=
            line["level"].String() == "error" &&
            line["text"].String().find("ad finish: no video is on show") != std::string::npos;
    EXPECT_TRUE(noVideoLine) << "a second 'ad finish' has no video to end";
}

TEST_F(RewardRun, WithoutAPrimaryVideoTheContinueControlChangesNothingAndEndingPays) {
    // The three actions at 1 s keep this order, so the first report shows the menu just before the
    // match is ended and the second just after.
    const auto script = TempFile("novideo.script", Script({{0.5, "press RewardDontDieButton"},
                                                           {1, "report"},
                                                           {1, "press EndGameButton"},
                                                           {1, "report"}}));
    const auto run = RunGame({"--headless", "--seed", "11", "--ads", "primary=none", "--seconds",
                              std::to_string(death + 2), "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json report = ParseJson(run.out);
    const Json& after = report[0];
    EXPECT_EQ(Head(after), "death menu");
    EXPECT_EQ(after["timeScale"].Number(), 0);
    EXPECT_FALSE(after["rewards"]["broker"]["primaryLoaded"].Bool());
    EXPECT_TRUE(after["rewards"]["broker"]["fallbackReady"].Bool());
    EXPECT_TRUE(after["rewards"]["broker"]["onShow"].IsNull()) << "the fallback is not asked";
    // The press is recorded even though no video came on show.
    EXPECT_EQ(Pref(after, "RewardContinue"), 1);
    const Json& ended = report[1];
    EXPECT_EQ(Head(ended), "ending");
    // The coins paid equal the chain value reported just before the end.
    EXPECT_EQ(Pref(ended, "Coins"), int(after["player"]["chain"].Number()));
}

}  // namespace
