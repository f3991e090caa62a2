#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// Which rewarded videos the simulated advertising services have to give in a run.
struct AdAvailability {
    bool primaryLoaded = true;  // the primary service loads its one video
    bool fallbackReady = true;  // the fallback's placement becomes ready
};

/// What the command line asked for. Every field holds its default unless its option was given;
/// the parser has already checked ranges, so callers use the values as they are.
struct Options {
    bool headless = false;
    bool help = false;
    uint64_t seed = 1;
    bool seedGiven = false;  // --seed was on the command line (a window then replays it)
    /// Fixed frame delta of the headless run, in seconds: kMinDt to 1.
    double dt = 1.0 / 60.0;
    /// Run length in seconds of run time (frames x dt). Excludes `frames`; with neither, the
    /// run lasts kDefaultRunLengthSeconds. A script's `quit` ends the run earlier either way.
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    std::string scriptPath;
    /// "-" means standard output; empty means no report.
    std::string reportPath;
    std::string prefsPath;
    /// Multiplies the arena's area and its numbers of bots and food: kMinArenaScale to
    /// kMaxArenaScale (below 1 shrinks it).
    double arenaScale = 1.0;
    /// The components' own defaults instead of the shipped scene's tuning values.
    bool defaultTuning = false;
    /// Adds the food items to every snapshot; needs a report.
    bool reportFood = false;
    AdAvailability ads;
    /// Adds what the window's leaderboard and minimap show to every snapshot; needs a report.
    bool reportDisplays = false;
    /// Window mode: where to save a screenshot.
    std::string screenshotPath;
    /// Window mode: run time in seconds at which the screenshot is taken; needs a screenshot.
    std::optional<double> after;
};

/// Below this frame delta a moving snake's step is lost in the rounding of its position.
inline constexpr double kMinDt = 1e-4;
/// 100 holds 3500 bots and 150000 food items (the benchmarks' largest arena); 0.01 is an arena
/// with no bots and a handful of food.
inline constexpr double kMinArenaScale = 0.01, kMaxArenaScale = 100;

/// Run length when neither --seconds nor --frames is given, in seconds of run time.
inline constexpr double kDefaultRunLengthSeconds = 10.0;

/// Exactly one of the two is set: `options` on success, else `error`, one line that names the
/// offending argument, e.g. "--dt: expected a positive number of seconds, got 'abc'".
struct ParseResult {
    std::optional<Options> options;
    std::string error;
};

/// Parses argv (argv[0] is the program and is skipped). Options take their value as the next
/// argument or after '=' ("--seed 7", "--seed=7"); a next argument that starts with "--" is
/// taken as a missing value, so a value of that shape needs the '=' form. Numbers are read
/// without the locale and the whole value must be a number. --help wins over every other
/// argument, even a wrong one, so asking for help always gets it.
ParseResult ParseCommandLine(int argc, const char* const* argv);

/// The text --help prints: usage and one line per option, ending in a newline.
std::string HelpText();

}  // namespace app
