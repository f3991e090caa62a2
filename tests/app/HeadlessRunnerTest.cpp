#include <gtest/gtest.h>

#include "support/MiniJson.h"
#include "support/RunBinary.h"

using testing_support::ParseJson;
using testing_support::RunGame;
using testing_support::TempFile;

namespace {

TEST(HeadlessRunner, PrintsAReportOfSnapshotsEndingAtTheLastFrame) {
    const auto script = TempFile("snap.script", "# two snapshots\nat 1 report\nat 2.5 report\n");
    const auto run = RunGame({"--headless", "--seconds", "5", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = ParseJson(run.out);
    ASSERT_EQ(report.Items().size(), 3u);
    EXPECT_EQ(report[0]["frame"].Number(), 60);
    EXPECT_EQ(report[1]["frame"].Number(), 150);
    EXPECT_EQ(report[2]["frame"].Number(), 300);
    EXPECT_NEAR(report[2]["time"].Number(), 5.0, 1e-9);
    EXPECT_EQ(report[2]["timeScale"].Number(), 1);
    EXPECT_GT(report[2]["liveObjects"].Number(), 0);
    EXPECT_TRUE(report[2]["log"].Items().empty() || report[2]["log"][0].Has("text"));
}

TEST(HeadlessRunner, SameSeedAndInputsGiveTheSameGame) {
    const auto script = TempFile("replay.script",
                                 "at 0 press OnPlayButton\nat 2 axis 1 0\nat 4 hold Jump\n"
                                 "at 5 report\nat 6 axis -0.5 1\n");
    const std::vector<std::string> args{"--headless", "--seed",       "42",   "--seconds",
                                        "10",         "--script",     script, "--report",
                                        "-",          "--report-food"};
    const auto a = RunGame(args);
    const auto b = RunGame(args);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out) << "every bot, food item and the player in the same place";
    auto other = args;
    other[2] = "43";
    EXPECT_NE(RunGame(other).out, a.out) << "another seed, another game";
}

TEST(HeadlessRunner, TheDisplaysAreReportedOnlyWhenAskedFor) {
    const auto script = TempFile("displays.script", "at 0.5 press OnPlayButton\n");
    std::vector<std::string> args{"--headless", "--seconds", "1", "--script",
                                  script,       "--report",  "-"};
    const auto plain = RunGame(args);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(ParseJson(plain.out)[0].Has("displays"));

    args.push_back("--report-displays");
    const auto run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto displays = ParseJson(run.out)[0]["displays"];
    const auto leaders = displays["leaderboard"].Items();
    ASSERT_EQ(leaders.size(), 10u) << "the ten longest of the 35 bots and the player";
    EXPECT_EQ(displays["snakes"].Number(), 36);
    for (size_t i = 1; i < leaders.size(); ++i)
        EXPECT_GE(leaders[i - 1]["points"].Number(), leaders[i]["points"].Number());
    EXPECT_EQ(displays["playerRank"].Number(), displays["minimap"]["player"]["rank"].Number());
    EXPECT_GT(displays["playerRank"].Number(), 10) << "a new snake starts among the small ones";
    EXPECT_EQ(displays["minimap"]["arenaRadius"].Number(), 1000);
    EXPECT_TRUE(displays["crash"].IsNull());
}

TEST(HeadlessRunner, QuitEndsTheRunEarly) {
    const auto script = TempFile("quit.script", "at 0.5 quit\n");
    const auto run = RunGame({"--headless", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ParseJson(run.out)[0]["frame"].Number(), 30);
}

TEST(HeadlessRunner, PressOfAnUnknownControlIsLoggedAndTheRunGoesOn) {
    const auto script = TempFile("press.script", "at 0 press NoSuchButton\n");
    const auto run = RunGame({"--headless", "--frames", "3", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto log = ParseJson(run.out)[0]["log"];
    int warnings = 0;  // the scene's own start-up lines (the applied face) come too
    for (const auto& line : log.Items())
        if (line["level"].String() == "warning") {
            ++warnings;
            EXPECT_NE(line["text"].String().find("NoSuchButton"), std::string::npos);
        }
    EXPECT_EQ(warnings, 1);
}

TEST(HeadlessRunner, BadInputFailsWithExitCodeTwoAndRunsNothing) {
    const auto script = TempFile("bad.script", "at 1 report\nat 2 jump high\n");
    const auto report = TempFile("never.json", "");
    struct Case {
        std::vector<std::string> args;
        std::string mustMention;
    } cases[] = {
        {{"--headless", "--script", script, "--report", report}, "bad.script:2"},
        {{"--headless", "--dt", "fast"}, "--dt"},
        {{"--headless", "--bogus"}, "--bogus"},
        {{"--headless", "--script", "/nonexistent/x.script"}, "/nonexistent/x.script"},
        {{"--headless", "--report", "/nonexistent/dir/r.json"}, "/nonexistent/dir/r.json"},
    };
    for (const auto& c : cases) {
        const auto run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.mustMention;
        EXPECT_NE(run.err.find(c.mustMention), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(testing_support::RunGame({"--help"}).exitCode, 0);
}

}  // namespace

namespace {

TEST(HeadlessRunner, AGarbagePreferencesFileIsSetAsideWithALogLineAndTheGameStarts) {
    const auto prefs = TempFile("garbage.db", "this is not a preferences store\n");
    const auto script = TempFile("prefs.script", "at 0 press OnPlayButton\n");
    const auto run = RunGame(
        {"--headless", "--frames", "30", "--prefs", prefs, "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto snap = ParseJson(run.out)[0];
    bool noted = false;
    for (const auto& line : snap["log"].Items())
        noted |= line["text"].String().find(prefs) != std::string::npos;
    EXPECT_TRUE(noted) << "the log names the file it set aside";
    EXPECT_FALSE(snap["player"].IsNull()) << "and the game plays on a fresh store";
}

}  // namespace

namespace {

TEST(HeadlessRunner, PlayStartsAMatchThatTheReportFollows) {
    const auto script = TempFile("match.script",
                                 "at 0 press OnPlayButton\nat 1 report\nat 1 hold Jump\n"
                                 "at 1.1 report\n");
    const auto run =
        RunGame({"--headless", "--seconds", "1.2", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = ParseJson(run.out);
    const auto& walking = report[0]["player"];
    ASSERT_FALSE(walking.IsNull());
    EXPECT_EQ(walking["chain"].Number(), 18);
    EXPECT_EQ(walking["speedMultiplier"].Number(), 1);
    EXPECT_EQ(report[0]["labels"]["InGameLengthText"].String(),
              "Length: " + std::to_string(int(walking["points"].Number())));
    EXPECT_EQ(report[1]["player"]["speedMultiplier"].Number(), 2) << "Jump doubles the speed";
    EXPECT_EQ(report[1]["bots"].Items().size(), 35u);
    EXPECT_FALSE(report[1]["camera"].IsNull());
}

}  // namespace
