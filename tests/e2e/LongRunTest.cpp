#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support/MiniJson.h"
#include "support/RunBinary.h"

using testing_support::ParseJson;
using testing_support::RunGame;
using testing_support::TempFile;

namespace {

/// A player who steers in slow circles, sprints now and then, ends the match from the death
/// menu and plays again after each game over (presses of controls that are not shown are
/// logged and change nothing, as taps on an empty screen would).
std::string PlayerScript(int seconds) {
    std::ostringstream s;
    s << "at 0 press OnPlayButton\n";
    for (int t = 1; t <= seconds; ++t) {
        const double a = 0.4 * t;
        s << "at " << t << " axis " << std::cos(a) << " " << std::sin(a) << "\n";
        if (t % 7 == 0) s << "at " << t << " hold Jump\n";
        if (t % 7 == 1) s << "at " << t << " release Jump\n";
        if (t % 2 == 0) {
            s << "at " << t << ".25 press EndGameButton\n";
            s << "at " << t << ".5 press OnGameOverPlayButton\n";
            s << "at " << t << ".75 press OnPlayButton\n";
        }
        if (t % 10 == 0) s << "at " << t << ".9 report\n";
    }
    return s.str();
}

constexpr int kBots = 55;

int Seconds() {
    const char* env = std::getenv("SNAKE_LONG_RUN_SECONDS");
    return env ? std::atoi(env) : 0;
}

// Thirty minutes of game time take minutes even in an optimised build, so the run is asked
// for: SNAKE_LONG_RUN_SECONDS=1800 (CI sets it for the sanitizer build).
TEST(LongRun, HalfAnHourOfPlayKeepsThePopulationAndTheObjectCountInBounds) {
    const int seconds = Seconds();
    if (seconds <= 0) GTEST_SKIP() << "set SNAKE_LONG_RUN_SECONDS to run it";
    const auto script = TempFile("long.script", PlayerScript(seconds));
    const auto run = RunGame({"--headless", "--seed", "11", "--seconds", std::to_string(seconds),
                              "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = ParseJson(run.out);
    int matches = 0, deaths = 0;
    double maxObjects = 0;
    for (const auto& snap : report.Items()) {
        int living = 0;
        for (const auto& bot : snap["bots"].Items())
            living += !bot["dieing"].Bool();
        // The player's death brings a bot too; the scene reload of play again resets to the
        // shipped arena's 55 (the population's defaults make 35).
        bool playerDied = snap["player"].IsNull() ? false : snap["player"]["dieing"].Bool();
        for (const auto& panel : snap["panels"].Items())
            playerDied |= panel.String() == "GameOverCanvas";
        EXPECT_EQ(living, playerDied ? kBots + 1 : kBots) << "at " << snap["time"].Number() << " s";
        maxObjects = std::max(maxObjects, snap["liveObjects"].Number());
        for (const auto& line : snap["log"].Items()) {
            const std::string& text = line["text"].String();
            deaths += text.find("to die...") != std::string::npos;
            EXPECT_NE(line["level"].String(), "error") << text;
        }
        matches = int(snap["sceneLoads"].Number());
    }
    EXPECT_GT(deaths, 0) << "snakes died and were replaced";
    EXPECT_GT(matches, 1) << "the player died and played again";
    EXPECT_LT(maxObjects, 20000) << "the number of live objects stays bounded";
    std::cout << "[ long run ] " << seconds << " s, " << matches << " matches, " << deaths
              << " deaths, at most " << maxObjects << " live objects\n";
}

}  // namespace
