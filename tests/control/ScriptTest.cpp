/*
 * Checks the script text format and the player that hands its actions out by time. ParseScript
 * turns text into a list of timed actions or one error message with the source name and line;
 * LoadScript does the same for a file and also refuses unreadable or oversized ones. ScriptPlayer
 * takes the list and is asked, with the current time, for what has come due. The error string is
 * empty on success, so the tests look at it before the actions.
 */
#include "control/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using app::ActionKind;

TEST(Script, ParsesEveryActionSkippingCommentsAndBlankLines) {
    // Mixes what the parser must cope with: a CRLF line end, tabs between words, indented and
    // trailing comments, and two actions at one time, which keep the order of their lines.
    const std::string text =
        "# a run that presses play and sprints\n"
        "\n"
        "at 0 press OnPlayButton\r\n"
        "   # indented comment\n"
        "at 0 press GameManager.OnPlayButton   # same frame, runs second\n"
        "\tat\t0.5\taxis -1 0.25\n"
        "at 0.5 hold Jump #sprint\n"
        "at 1.25 release Jump\n"
        "at 2 axis 3 -7e-1\n"
        "at 2 report\n"
        "at 3 ad finish\n"
        "at 10 quit";  // no newline at the end
    const auto result = app::ParseScript(text, "run.script");
    ASSERT_EQ(result.error, "");
    const struct {
        double time;
        ActionKind kind;
        std::string name;
        float h, v;
        int line;
    } expected[] = {
        {0, ActionKind::Press, "OnPlayButton", 0, 0, 3},
        {0, ActionKind::Press, "GameManager.OnPlayButton", 0, 0, 5},
        {0.5, ActionKind::Axis, "", -1, 0.25f, 6},
        {0.5, ActionKind::Hold, "Jump", 0, 0, 7},
        {1.25, ActionKind::Release, "Jump", 0, 0, 8},
        {2, ActionKind::Axis, "", 3, -0.7f, 9},
        {2, ActionKind::Report, "", 0, 0, 10},
        {3, ActionKind::Ad, "finish", 0, 0, 11},
        {10, ActionKind::Quit, "", 0, 0, 12},
    };
    ASSERT_EQ(result.actions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const app::ScriptAction& a = result.actions[i];
        EXPECT_EQ(a.time, expected[i].time);
        EXPECT_EQ(a.kind, expected[i].kind);
        EXPECT_EQ(a.name, expected[i].name);
        EXPECT_EQ(a.h, expected[i].h);
        // Compared exactly: -7e-1 must give the same float as the literal -0.7f.
        EXPECT_EQ(a.v, expected[i].v);
        EXPECT_EQ(a.line, expected[i].line);
    }
}

TEST(Script, AcceptsOperationNamesWithOneOptionalDot) {
    // An underscore may start a name or stand inside it and digits may follow, but the error cases
    // below refuse a leading digit, an empty side of the dot and a second dot.
    for (const char* name : {"OnPlayButton", "GameManager.OnPlayButton", "_x1.y_2", "a"}) {
        const auto result = app::ParseScript(std::string("at 1 press ") + name, "s");
        ASSERT_EQ(result.error, "") << name;
        EXPECT_EQ(result.actions.at(0).name, name);
    }
}

TEST(Script, ErrorsNameTheFileAndLine) {
    // Numbers have to fit their type as well as look right: 1e999 overflows the double of a time,
    // and 1e39 the float of an axis, whose largest value is about 3.4e38. The length limit covers
    // the whole line, so a comment of 1100 bytes breaks it. The case with a NUL passes its length
    // of 22, since a string built from the bare literal would end at the NUL.
    const struct {
        std::string text;
        std::string error;  // the whole message
    } cases[] = {
        {"report", "s.script:1: expected 'at SECONDS ACTION', got 'report'"},
        {"\n\nAt 1 report", "s.script:3: expected 'at SECONDS ACTION', got 'At'"},
        {"at", "s.script:1: expected 'at SECONDS ACTION', the time is missing"},
        {"at 1 # report", "s.script:1: expected 'at SECONDS ACTION', the action is missing"},
        {"at x report", "s.script:1: expected a time in seconds >= 0, got 'x'"},
        {"at -1 report", "s.script:1: expected a time in seconds >= 0, got '-1'"},
        {"at nan report", "s.script:1: expected a time in seconds >= 0, got 'nan'"},
        {"at inf quit", "s.script:1: expected a time in seconds >= 0, got 'inf'"},
        {"at 1e999 quit", "s.script:1: expected a time in seconds >= 0, got '1e999'"},
        {"at 1s quit", "s.script:1: expected a time in seconds >= 0, got '1s'"},
        {"at 1 jump",
         "s.script:1: unknown action 'jump' (expected press, axis, hold, release, "
         "type, ad, report or quit)"},
        {"at 1 Quit",
         "s.script:1: unknown action 'Quit' (expected press, axis, hold, release, "
         "type, ad, report or quit)"},
        {"at 1 press", "s.script:1: press takes 1 argument (NAME), got 0"},
        {"at 1 press A B", "s.script:1: press takes 1 argument (NAME), got 2"},
        {"at 1 axis 0.5", "s.script:1: axis takes 2 arguments (H V), got 1"},
        {"at 1 report now", "s.script:1: report takes no arguments, got 1"},
        {"at 1 quit 0", "s.script:1: quit takes no arguments, got 1"},
        {"at 1 hold", "s.script:1: hold takes 1 argument (BUTTON), got 0"},
        {"at 1 type   # nothing to type", "s.script:1: type takes 1 argument (TEXT), got 0"},
        {"at 1 ad", "s.script:1: ad takes 1 argument (finish|skip|fail), got 0"},
        {"at 1 ad Finish", "s.script:1: ad: 'Finish' is not finish, skip or fail"},
        {"at 1 axis nan 0", "s.script:1: axis: H must be a finite number, got 'nan'"},
        {"at 1 axis 0 inf", "s.script:1: axis: V must be a finite number, got 'inf'"},
        {"at 1 axis 0 1e39", "s.script:1: axis: V must be a finite number, got '1e39'"},
        {"at 1 axis 0,5 0", "s.script:1: axis: H must be a finite number, got '0,5'"},
        {"at 1 press a.b.c",
         "s.script:1: press: 'a.b.c' is not an operation name (Operation or "
         "Class.Operation)"},
        {"at 1 press 1abc",
         "s.script:1: press: '1abc' is not an operation name (Operation or "
         "Class.Operation)"},
        {"at 1 press .x",
         "s.script:1: press: '.x' is not an operation name (Operation or "
         "Class.Operation)"},
        {"at 1 press x.",
         "s.script:1: press: 'x.' is not an operation name (Operation or "
         "Class.Operation)"},
        // A '#' glued to a word is not a comment.
        {"at 1 press Play#x",
         "s.script:1: press: 'Play#x' is not an operation name (Operation "
         "or Class.Operation)"},
        {"at 1 hold Fire", "s.script:1: hold: unknown button 'Fire' (known: Jump)"},
        {"at 1 release jump", "s.script:1: release: unknown button 'jump' (known: Jump)"},
        {"at 2 report\nat 1 report",
         "s.script:2: time 1 is before time 2 on line 1; times must not go backwards"},
        {"at 1 report\n# later\n\nat 0.5 quit",
         "s.script:4: time 0.5 is before time 1 on line 1; times must not go backwards"},
        {"at 0 report\r\nat 1 report\r\nat bad quit\r\n",
         "s.script:3: expected a time in seconds >= 0, got 'bad'"},
        // Bytes a terminal would not show are spelled out, and a NUL does not end the message.
        {std::string("at 1 press Play\0Button", 22),
         "s.script:1: press: 'Play\\x00Button' is not an operation name (Operation or "
         "Class.Operation)"},
        {"at 1 hold \x1b[2J", "s.script:1: hold: unknown button '\\x1b[2J' (known: Jump)"},
        {"at 1 report\nat 2 quit #" + std::string(1100, 'x'),
         "s.script:2: the line is longer than 1024 bytes"},
        // A byte-order mark counts only at the very start of the file.
        {"at 1 report\n\xEF\xBB\xBF"
         "at 2 quit",
         "s.script:2: expected 'at SECONDS ACTION', got '\xEF\xBB\xBF"
         "at'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = app::ParseScript(c.text, "s.script");
        EXPECT_EQ(result.error, c.error);
        // A bad line discards the good ones before it, as with 'at 2 report' followed by 'at 1
        // report', so a caller gets either the message or the actions.
        EXPECT_TRUE(result.actions.empty());
    }
}

TEST(Script, TypeTakesTheRestOfTheLineWithItsInnerSpaces) {
    // A '#' inside a word does not start a comment, so x#1 is typed whole. Spaces around the text
    // are dropped, and the two inside the name stay.
    const auto result = app::ParseScript(
        "at 1 type Ada\n"
        "at 2 type  Ada  Lovelace \t # a trailing comment and spaces are not typed\n"
        "at 3 type x#1 y",
        "s");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.actions.size(), 3u);
    EXPECT_EQ(result.actions[0].kind, ActionKind::Type);
    EXPECT_EQ(result.actions[0].name, "Ada");
    EXPECT_EQ(result.actions[1].name, "Ada  Lovelace");
    EXPECT_EQ(result.actions[2].name, "x#1 y");
}

TEST(Script, AByteOrderMarkAtTheStartIsSkipped) {
    // The literal is split because a hex escape takes in as many hex digits as follow, and the 'a'
    // of 'at' would become part of the last one.
    const auto result = app::ParseScript(
        "\xEF\xBB\xBF"
        "at 0.5 quit\n",
        "s");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.actions.size(), 1u);
    EXPECT_EQ(result.actions[0].kind, ActionKind::Quit);
}

TEST(Script, EmptyOrCommentOnlyTextHasNoActions) {
    for (const char* text : {"", "\n\n", "# nothing\n  # here\n", "   \t  "}) {
        const auto result = app::ParseScript(text, "s");
        EXPECT_EQ(result.error, "") << text;
        EXPECT_TRUE(result.actions.empty());
    }
}

class ScriptFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name in the path keeps two tests of this fixture out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("script-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // Binary mode writes the newlines unchanged, so sizes are exact. The unnamed stream closes
        // at the end of this statement, so the file is complete before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(ScriptFile, LoadsAFileAndNamesItInErrors) {
    const auto good = app::LoadScript(Write("good.script", "at 0.5 quit\n"));
    ASSERT_EQ(good.error, "");
    ASSERT_EQ(good.actions.size(), 1u);
    EXPECT_EQ(good.actions[0].kind, ActionKind::Quit);

    const std::string bad = Write("bad.script", "at 1 report\nat 2 jump high\n");
    // rfind from position 0 finds a match only at the start, so this tests the prefix and leaves
    // out the list of known actions.
    EXPECT_EQ(app::LoadScript(bad).error.rfind(bad + ":2: unknown action 'jump'", 0), 0u)
        << app::LoadScript(bad).error;
}

TEST_F(ScriptFile, UnreadableFilesSayWhy) {
    const std::string missing = (dir_ / "missing.script").string();
    EXPECT_EQ(app::LoadScript(missing).error,
              missing + ": cannot read script: No such file or directory");
    const std::string folder = dir_.string();
    EXPECT_EQ(app::LoadScript(folder).error, folder + ": cannot read script: Is a directory");
}

TEST_F(ScriptFile, AScriptLargerThanTheLimitIsRefusedWithoutReadingItAll) {
    // /dev/zero has no end, so a loader that read the file to the end before checking its size
    // would not return.
    EXPECT_EQ(app::LoadScript("/dev/zero").error, "/dev/zero: the script is larger than 1 MiB");
    std::string lines;
    while (lines.size() <= app::kMaxScriptBytes)
        lines += "at 1 report\n";
    const std::string big = Write("big.script", lines);
    EXPECT_EQ(app::LoadScript(big).error, big + ": the script is larger than 1 MiB");
    // A line is 12 bytes, and cutting back to a multiple of 12 leaves no line broken. With 1 MiB,
    // 1048576 % 12 is 4, which leaves 1048572 bytes, just within the limit.
    lines.resize(app::kMaxScriptBytes - app::kMaxScriptBytes % 12);
    EXPECT_EQ(app::LoadScript(Write("fits.script", lines)).error, "");
}

// Runs the player as the frame loop does, once per frame at frames x dt, and returns the
// frame in which the single action at `time` comes due.
int64_t FrameOf(const std::string& time, double dt) {
    const auto parsed = app::ParseScript("at " + time + " report", "s");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(parsed.error, "");
    app::ScriptPlayer player(parsed.actions);
    // The bound ends the search for an action that does not come due. At 1/60 s a million frames
    // are about 16667 s, well beyond the longest case of 3600 s.
    for (int64_t frame = 0; frame < 1'000'000; ++frame)
        if (!player.Due(double(frame) * dt).empty()) return frame;
    return -1;
}

TEST(ScriptPlayer, AnActionRunsInTheFirstFrameStartingAtOrAfterItsTime) {
    constexpr double dt = 1.0 / 60.0;
    // The frame is the time times 60, rounded up: 0.51 s gives 30.6 and so frame 31, and 0.0167 s
    // gives 1.002 and so frame 2. The slack absorbs a tiny excess: 0.01666666667 is about 3e-12
    // past 1/60 and still runs in frame 1.
    const struct {
        const char* time;
        int64_t frame;
    } cases[] = {
        {"0", 0},
        {"1e-10", 0},  // within the slack
        {"0.0166", 1},
        {"0.016666666666666666", 1},
        {"0.01666666667", 1},  // just past 1/60, within the slack
        {"0.0167", 2},
        {"0.5", 30},
        {"0.51", 31},
        {"1", 60},
        {"2.5", 150},
        {"10", 600},
        {"100.05", 6003},
        {"3600", 216000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameOf(c.time, dt), c.frame) << "at " << c.time;
}

TEST(ScriptPlayer, HandsOutEachActionOnceInOrder) {
    const auto parsed =
        app::ParseScript("at 0 press A\nat 0.5 press B\nat 0.5 press C\nat 2 quit\n", "s");
    ASSERT_EQ(parsed.error, "");
    app::ScriptPlayer player(parsed.actions);
    auto names = [](const std::vector<app::ScriptAction>& due) {
        std::string text;
        for (const auto& a : due)
            text += a.name.empty() ? "quit" : a.name;
        return text;
    };
    EXPECT_EQ(names(player.Due(0)), "A");
    EXPECT_EQ(names(player.Due(0)), "");
    EXPECT_EQ(names(player.Due(0.4)), "");
    // The step from 0.4 to 1.0 jumps over 0.5, and both actions there still come, in file order.
    EXPECT_EQ(names(player.Due(1.0)), "BC");
    EXPECT_FALSE(player.Finished());
    EXPECT_EQ(names(player.Due(5.0)), "quit");
    EXPECT_TRUE(player.Finished());
    EXPECT_TRUE(player.Due(9.0).empty());
}

// The parser refuses times that go backwards, so a list built by hand is what can reach the player
// unsorted. It must sort by time and keep equal times in the given order; Late, at 2, is then not
// in Due(1).
TEST(ScriptPlayer, PutsHandBuiltActionsInTimeOrderKeepingTies) {
    std::vector<app::ScriptAction> actions = {
        {2, ActionKind::Press, "Late", 0, 0, 1},
        {1, ActionKind::Press, "First", 0, 0, 2},
        {1, ActionKind::Press, "Second", 0, 0, 3},
    };
    app::ScriptPlayer player(std::move(actions));
    const auto due = player.Due(1);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].name, "First");
    EXPECT_EQ(due[1].name, "Second");
}

}  // namespace
