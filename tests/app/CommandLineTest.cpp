/*
 * Tests the command-line parser and its help text. Two tables hold most of the cases: a row pairs
 * a list of arguments with either a check on the parsed options or a piece of the expected error.
 * Each row is parsed on its own, so rows do not affect one another and can be added in any order.
 * A good line must give options and an empty error, a bad one no options and a message on a single
 * line.
 */
#include "app/runner/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Puts a program name in slot 0, as main would receive it, so {"--seed", "42"} becomes an argc of
// 3. The pointers borrow from args and the array dies on return, so a result must own its strings.
app::ParseResult Parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"snake-arena"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return app::ParseCommandLine(int(argv.size()), argv.data());
}

// The brackets keep the argument borders visible in a failure: an empty argument shows as [] and a
// leading blank stays readable.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args)
        text += "[" + arg + "] ";
    return text;
}

TEST(CommandLine, NoArgumentsGiveTheDefaults) {
    const auto result = Parse({});
    // An ASSERT, because the next line dereferences the options and must not run without them.
    ASSERT_TRUE(result.options) << result.error;
    const app::Options& o = *result.options;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.seed, 1u);
    // Exact equality holds only if the parser's default is this same double, not a rounded value
    // such as 0.0167.
    EXPECT_EQ(o.dt, 1.0 / 60.0);
    // Tests that no value is present, which differs from a value of 0: the next table expects an
    // explicit 0 to be kept.
    EXPECT_FALSE(o.seconds);
    EXPECT_FALSE(o.frames);
    EXPECT_TRUE(o.scriptPath.empty());
    EXPECT_TRUE(o.reportPath.empty());
    EXPECT_EQ(o.arenaScale, 1.0);
    EXPECT_FALSE(o.after);
}

TEST(CommandLine, AcceptsGoodCommandLines) {
    using Check = std::function<void(const app::Options&)>;
    // The seed rows cover decimal, hex with either letter case in prefix and digits, and the
    // largest unsigned 64-bit value in both notations. The rows with 0 for seconds and frames make
    // sure that zero is stored as a given value and not taken for a missing one.
    const struct {
        std::vector<std::string> args;
        // Looks only at the options its row sets; the defaults of the rest are covered by the test
        // above.
        Check check;
    } cases[] = {
        {{"--headless", "--seed", "42"},
         [](const app::Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.seed, 42u);
         }},
        {{"--seed=0xFF"}, [](const app::Options& o) { EXPECT_EQ(o.seed, 255u); }},
        {{"--seed", "0XfF"}, [](const app::Options& o) { EXPECT_EQ(o.seed, 255u); }},
        {{"--seed", "18446744073709551615"},
         [](const app::Options& o) { EXPECT_EQ(o.seed, UINT64_MAX); }},
        {{"--seed", "0xffffffffffffffff"},
         [](const app::Options& o) { EXPECT_EQ(o.seed, UINT64_MAX); }},
        {{"--dt", "0.01"}, [](const app::Options& o) { EXPECT_EQ(o.dt, 0.01); }},
        {{"--dt=1"}, [](const app::Options& o) { EXPECT_EQ(o.dt, 1.0); }},
        {{"--dt", "1e-3"}, [](const app::Options& o) { EXPECT_EQ(o.dt, 0.001); }},
        {{"--dt", "0.0001", "--arena-scale", "100"},
         [](const app::Options& o) {
             // Both values sit exactly on their limits, so the limits are inclusive: the reject
             // table turns down a dt of 1e-9 and a scale of 1000.
             EXPECT_EQ(o.dt, 0.0001);
             EXPECT_EQ(o.arenaScale, 100.0);
         }},
        {{"--arena-scale", "0.01"}, [](const app::Options& o) { EXPECT_EQ(o.arenaScale, 0.01); }},
        {{"--seconds", "0"}, [](const app::Options& o) { EXPECT_EQ(o.seconds, 0.0); }},
        {{"--seconds=2.5"}, [](const app::Options& o) { EXPECT_EQ(o.seconds, 2.5); }},
        {{"--frames", "0"}, [](const app::Options& o) { EXPECT_EQ(o.frames, 0); }},
        {{"--frames=120"}, [](const app::Options& o) { EXPECT_EQ(o.frames, 120); }},
        {{"--script", "a.script", "--report", "-"},
         [](const app::Options& o) {
             EXPECT_EQ(o.scriptPath, "a.script");
             // A lone dash is fine as the value of an option, while the reject table refuses it as
             // an argument of its own.
             EXPECT_EQ(o.reportPath, "-");
         }},
        // The '=' form carries values that look like options.
        {{"--script=--odd", "--report=a=b"},
         [](const app::Options& o) {
             EXPECT_EQ(o.scriptPath, "--odd");
             // Only the first '=' separates name and value, so the second stays part of the value.
             EXPECT_EQ(o.reportPath, "a=b");
         }},
        {{"--prefs", "p.ini", "--arena-scale", "0.5"},
         [](const app::Options& o) {
             EXPECT_EQ(o.prefsPath, "p.ini");
             EXPECT_EQ(o.arenaScale, 0.5);
         }},
        {{"--report", "r.json", "--report-food"},
         [](const app::Options& o) { EXPECT_TRUE(o.reportFood); }},
        {{"--report", "r.json", "--report-displays"},
         [](const app::Options& o) { EXPECT_TRUE(o.reportDisplays); }},
        {{"--after", "2.5", "--screenshot", "s.png"},
         [](const app::Options& o) {
             // The option --after depends on --screenshot but stands before it here, so the parser
             // can judge the pair only once it has read the whole line.
             EXPECT_EQ(o.screenshotPath, "s.png");
             EXPECT_EQ(o.after, 2.5);
         }},
        {{"--ads", "primary=none"},
         [](const app::Options& o) {
             // Naming one network leaves the other at its default, so the fallback is still ready.
             EXPECT_FALSE(o.ads.primaryLoaded);
             EXPECT_TRUE(o.ads.fallbackReady);
         }},
        {{"--ads=fallback=none,primary=loaded"},
         [](const app::Options& o) {
             // The two entries may come in either order.
             EXPECT_TRUE(o.ads.primaryLoaded);
             EXPECT_FALSE(o.ads.fallbackReady);
         }},
        // Flags carry no value, so repeating one changes nothing.
        {{"--headless", "--headless"}, [](const app::Options& o) { EXPECT_TRUE(o.headless); }},
        // Asking for help gets help, whatever else is on the line.
        {{"--dt", "abc", "--help", "--bogus"}, [](const app::Options& o) { EXPECT_TRUE(o.help); }},
    };
    for (const auto& c : cases) {
        // All rows fail at the same source lines, so the trace is what tells which one it was.
        SCOPED_TRACE(Joined(c.args));
        const auto result = Parse(c.args);
        // Guards the dereference below, but it leaves the whole test: rows after a failing one are
        // not run.
        ASSERT_TRUE(result.options) << result.error;
        EXPECT_TRUE(result.error.empty());
        c.check(*result.options);
    }
}

// Each row breaks one rule, and its message must name the argument at fault so that the user can
// find it on a long line.
TEST(CommandLine, RejectsBadCommandLinesNamingTheArgument) {
    // The number rows aim at gaps in simple parsing. A nan fails every ordered comparison, so a
    // test for value <= 0 alone would let it pass. Common C conversions skip a leading blank and
    // stop at trailing text, yet ' 0.1' and '0.1s' must both fail. 18446744073709551616 and
    // 0x10000000000000000 are the same number, one above the largest seed, and must not wrap to 0.
    const struct {
        // A following argument that starts with two dashes is not taken as a value, so --seed
        // before --headless is missing its value. A single dash is taken, so -1 reaches the number
        // check and is refused there. Repeats count across both spellings, as with --seed=1 and
        // then --seed 1.
        std::vector<std::string> args;
        // Matched anywhere in the message, so a row can give just the part it cares about; rows
        // that end in a quoted value also check that the input is repeated.
        std::string error;  // a fragment of the one-line message
    } cases[] = {
        {{"--dt", "abc"}, "--dt: expected a positive number of seconds, got 'abc'"},
        {{"--dt", "0"}, "--dt: expected a positive number of seconds, got '0'"},
        {{"--dt", "-0.1"}, "--dt: expected a positive number of seconds, got '-0.1'"},
        {{"--dt", "nan"}, "--dt: expected a positive number of seconds, got 'nan'"},
        {{"--dt", "inf"}, "--dt: expected a positive number of seconds, got 'inf'"},
        {{"--dt", "0.1s"}, "--dt: expected a positive number of seconds, got '0.1s'"},
        {{"--dt", " 0.1"}, "--dt: expected a positive number of seconds, got ' 0.1'"},
        {{"--dt", "1.5"}, "--dt: expected at most 1 second, got '1.5'"},
        {{"--seed", "-1"}, "--seed: expected a whole number"},
        {{"--seed", "+5"}, "--seed: expected a whole number"},
        {{"--seed", "18446744073709551616"}, "got '18446744073709551616'"},
        {{"--seed", "0x10000000000000000"}, "got '0x10000000000000000'"},
        {{"--seed", "0x"}, "--seed: expected a whole number"},
        {{"--seed", "0x1g"}, "--seed: expected a whole number"},
        {{"--seed", "12abc"}, "--seed: expected a whole number"},
        {{"--seed", "1.0"}, "--seed: expected a whole number"},
        {{"--seed="},
         "--seed: expected a whole number from 0 to 18446744073709551615 (decimal "
         "or 0x hex), got ''"},
        {{"--frames", "-1"}, "--frames: expected a whole number of frames >= 0, got '-1'"},
        {{"--frames", "1.5"}, "--frames: expected a whole number of frames >= 0"},
        {{"--frames", "99999999999999999999"}, "--frames: expected a whole number"},
        {{"--seconds", "-1"}, "--seconds: expected a number of seconds >= 0, got '-1'"},
        {{"--seconds", "1e999"}, "--seconds: expected a number of seconds >= 0"},
        {{"--dt", "1e-9"}, "--dt: expected at least 0.0001 seconds, or game time stands still"},
        {{"--arena-scale", "0"}, "--arena-scale: expected a number from 0.01 to 100, got '0'"},
        {{"--arena-scale", "1e-300"}, "--arena-scale: expected a number from 0.01 to 100"},
        {{"--arena-scale", "1000"}, "--arena-scale: expected a number from 0.01 to 100"},
        {{"--arena-scale", "inf"}, "--arena-scale: expected a number from 0.01 to 100"},
        {{"--headless", "--screenshot", "s.png"}, "--screenshot: needs the window"},
        {{"--prefs", "saves/"}, "--prefs: expected a file name, not a folder, got 'saves/'"},
        {{"--report=out/"}, "--report: expected a file name, not a folder"},
        {{"--screenshot", "s.png", "--after", "-1"}, "--after: expected a number of seconds >= 0"},
        {{"--script="}, "--script: expected a file name"},
        {{"--report", ""}, "--report: expected a file name"},
        {{"--ads", "primary=ready"},
         "--ads: expected primary=loaded|none,fallback=ready|none, got 'primary=ready'"},
        {{"--ads", "primary=none,"}, "--ads: expected primary=loaded|none,fallback=ready|none"},
        {{"--ads", "primary=none,primary=loaded"}, "got 'primary=none,primary=loaded'"},
        {{"--ads="}, "--ads: expected primary=loaded|none,fallback=ready|none, got ''"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--headless", "stray"}, "unexpected argument 'stray'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--seed"}, "--seed: missing value N"},
        {{"--seed", "--headless"}, "--seed: missing value N"},
        {{"--script", "--report", "r.json"}, "--script: missing value FILE"},
        {{"--seed", "1", "--seed", "2"}, "--seed: given more than once"},
        {{"--seed=1", "--seed", "1"}, "--seed: given more than once"},
        {{"--headless=yes"}, "--headless: takes no value, got '--headless=yes'"},
        {{"--seconds", "1", "--frames", "2"}, "cannot be combined with --seconds"},
        {{"--after", "1"}, "--after: needs --screenshot"},
        {{"--report-food"}, "--report-food: needs --report"},
        {{"--report-displays"}, "--report-displays: needs --report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const auto result = Parse(c.args);
        // An EXPECT is enough because nothing below reads the options, so the remaining rows still
        // run after a failure.
        EXPECT_FALSE(result.options);
        // The full message is printed on a mismatch, since the condition itself only shows two
        // positions.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(CommandLine, HelpListsEveryOptionAndTheWindowMode) {
    const std::string help = app::HelpText();
    // The two blanks before and the one after pin the name to its own entry: without the last,
    // --report would be satisfied by --report-food.
    for (const char* option : {"--headless", "--help", "--seed", "--dt", "--seconds", "--frames",
                               "--script", "--report", "--prefs", "--arena-scale", "--report-food",
                               "--report-displays", "--screenshot", "--after"})
        EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
    EXPECT_NE(help.find("Without --headless the game opens a window"), std::string::npos);
    // A bare phrase, so rewording the help text breaks this line even when the default length
    // stays the same.
    EXPECT_NE(help.find("10 seconds"), std::string::npos) << "the default run length";
    EXPECT_NE(help.find("SNAKE_ARENA_WINDOW_SIZE=WxH"), std::string::npos)
        << "how to open the window at another size";
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
