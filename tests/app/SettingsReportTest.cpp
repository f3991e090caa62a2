/*
 * Plays the game binary headless twice with one shared preferences file and reads the JSON it
 * prints, to check which settings show at once and which outlive a restart. A timed script drives
 * each run: it presses buttons and asks for reports, and the output is an array in the order of
 * those reports. The second run must come after the first has exited, since it checks what the
 * first one left in the store.
 */
#include <gtest/gtest.h>

#include "support/MiniJson.h"
#include "support/RunBinary.h"

using testing_support::ParseJson;
using testing_support::RunGame;
using testing_support::TempFile;

namespace {

TEST(SettingsReport, ATypedNicknameAndTheChosenSettingsShowInTheReportAndSurviveARestart) {
    // The store starts empty and its path goes to both runs, so the sound and mode seen in the
    // second come from the first.
    const auto prefs = TempFile("settings.db", "");
    const auto first = TempFile("first.script",
                                "at 0.1 type Ada  Lovelace\n"
                                "at 0.2 press OnPlayButton\n"
                                "at 0.5 report\n"
                                "at 0.6 press PauseButton\n"
                                "at 0.7 press Manage.SettingsButton\n"
                                "at 0.8 press Manage.AudioOff\n"
                                "at 0.9 press Manage.GameModeInsane\n"
                                "at 1 press Manage.RateUs\n"
                                "at 1.1 report\n");
    auto run = RunGame({"--headless", "--prefs", prefs, "--seconds", "1.2", "--script", first,
                        "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto report = ParseJson(run.out);
    const auto& playing = report[0]["settings"];
    EXPECT_EQ(playing["nickname"]["text"].String(), "Ada  Lovelace");
    EXPECT_TRUE(playing["nickname"]["shown"].Bool());
    const auto& colour = playing["nickname"]["color"];
    // Passes as soon as one channel differs from 1, so the exact palette colour does not matter.
    EXPECT_FALSE(colour[0].Number() == 1 && colour[1].Number() == 1 && colour[2].Number() == 1)
        << "the player's palette colour, not the saved white";
    EXPECT_EQ(playing["masterVolume"].Number(), 1);
    EXPECT_EQ(playing["markers"]["normal"].String(), "tick");
    EXPECT_TRUE(playing["opened"].Items().empty());
    const auto& chosen = report[1]["settings"];
    EXPECT_EQ(chosen["masterVolume"].Number(), 0);
    EXPECT_EQ(chosen["markers"]["soundOff"].String(), "tick");
    EXPECT_EQ(chosen["markers"]["insane"].String(), "tick");
    // Asserted, because the next line reads entry 0.
    ASSERT_EQ(chosen["opened"].Items().size(), 1u);
    EXPECT_EQ(chosen["opened"][0].String(),
              "https://snakearena.example/store/app?id=com.snakearena.game");
    EXPECT_TRUE(report[2]["settings"]["opened"].Items().empty()) << "only what is new";
    // Insane was pressed at 0.9 s, after this snake had started, so it still has 25 and not the 55
    // of the second run.
    EXPECT_EQ(report[1]["player"]["speed"].Number(), 25) << "the running snake keeps its speed";

    // The next start of the game reads the same store: sound off, Insane, and a snake at 55.
    const auto second = TempFile("second.script", "at 0.2 press OnPlayButton\nat 0.5 report\n");
    run = RunGame({"--headless", "--prefs", prefs, "--seconds", "0.6", "--script", second,
                   "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    report = ParseJson(run.out);
    EXPECT_EQ(report[0]["settings"]["masterVolume"].Number(), 0);
    EXPECT_EQ(report[0]["settings"]["markers"]["soundOn"].String(), "box");
    EXPECT_EQ(report[0]["player"]["speed"].Number(), 55);
    EXPECT_EQ(report[0]["settings"]["nickname"]["text"].String(), "")
        << "the nickname is not kept";
}

}  // namespace
