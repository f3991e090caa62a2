/*
 * Turns the command line into an Options value or a single error message. ParseCommandLine splits
 * an argument into name and value, finds its row in kOptions and lets the row's function check and
 * store the value. Rules between two options are tested after the loop, so the order of the
 * arguments does not matter there. HelpText walks the same table, so an option that can be parsed
 * is also listed.
 */
#include "app/runner/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>

namespace app {
namespace {

// Returns an empty string when the value was taken, else what is wrong with it; the caller
// puts the option's name in front.
using ApplyFn = std::string (*)(Options&, std::string_view value);

// The name includes its dashes, because it is compared with the argument's text before any '='. It
// must be unique: the lookup stops at the first match.
struct OptionSpec {
    std::string_view name;
    std::string_view valueName;  // empty for a flag, which takes no value
    std::string_view help;
    ApplyFn apply;
};

// Got("expected a positive number of seconds", "-1") gives "expected a positive number of seconds,
// got '-1'".
std::string Got(std::string_view expected, std::string_view value) {
    return std::string(expected) + ", got '" + std::string(value) + "'";
}

// Takes the whole text or nothing. from_chars stops at the first character it cannot use, so "12x"
// yields 12 with the pointer short of the end and is refused. Leading spaces, a leading '+' and
// numbers too large for T are refused as well.
template <typename T>
std::optional<T> ReadNumber(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    // The floating-point from_chars has no base parameter, so the two calls must be kept apart at
    // compile time.
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(text.data(), end, value);
    else
        result = std::from_chars(text.data(), end, value, base);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

// from_chars also reads "inf" and "nan". A nan would slip through the range checks of the callers,
// because every ordered comparison with it is false.
std::optional<double> ReadFinite(std::string_view text) {
    const std::optional<double> value = ReadNumber<double>(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string ApplySeed(Options& o, std::string_view v) {
    // from_chars does not accept the "0x" itself, so it is cut off: "0x1F" is read as "1F" in base
    // 16, which is 31. A bare "0x" is too short to count as hex and fails as a decimal.
    const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
    const auto seed = hex ? ReadNumber<uint64_t>(v.substr(2), 16) : ReadNumber<uint64_t>(v);
    if (!seed)
        return Got("expected a whole number from 0 to 18446744073709551615 (decimal or 0x hex)", v);
    o.seed = *seed;
    // The value alone cannot tell a given seed from the default, since a user may type the
    // default.
    o.seedGiven = true;
    return {};
}

std::string ApplyDt(Options& o, std::string_view v) {
    const auto dt = ReadFinite(v);
    // The order picks the message: 0 is not positive, 2 is above the limit, and 0.00001 is
    // positive but too small. The limits are written out in the messages and the help, so they
    // must change together with kMinDt.
    if (!dt || *dt <= 0) return Got("expected a positive number of seconds", v);
    if (*dt > 1) return Got("expected at most 1 second", v);
    if (*dt < kMinDt) return Got("expected at least 0.0001 seconds, or game time stands still", v);
    o.dt = *dt;
    return {};
}

std::string ApplySeconds(Options& o, std::string_view v) {
    const auto seconds = ReadFinite(v);
    if (!seconds || *seconds < 0) return Got("expected a number of seconds >= 0", v);
    o.seconds = *seconds;
    return {};
}

std::string ApplyFrames(Options& o, std::string_view v) {
    // A fraction is refused because reading "1.5" stops at the dot; a negative number is read and
    // then refused by the range test.
    const auto frames = ReadNumber<int64_t>(v);
    if (!frames || *frames < 0) return Got("expected a whole number of frames >= 0", v);
    o.frames = *frames;
    return {};
}

std::string ApplyArenaScale(Options& o, std::string_view v) {
    const auto scale = ReadFinite(v);
    // Both limits are allowed values. The message spells them out, so it has to follow the
    // constants.
    if (!scale || *scale < kMinArenaScale || *scale > kMaxArenaScale)
        return Got("expected a number from 0.01 to 100", v);
    o.arenaScale = *scale;
    return {};
}

std::string ApplyAfter(Options& o, std::string_view v) {
    const auto after = ReadFinite(v);
    if (!after || *after < 0) return Got("expected a number of seconds >= 0", v);
    o.after = *after;
    return {};
}

// "primary=loaded|none,fallback=ready|none": either part or both, each once, in any order.
std::string ApplyAds(Options& o, std::string_view v) {
    // The loop shortens v as it goes; the error message needs the value as it was typed.
    const std::string_view whole = v;
    const auto bad = [&] { return Got("expected primary=loaded|none,fallback=ready|none", whole); };
    // Filled in full before it is stored, so a bad list leaves the options untouched. A service
    // that is not named keeps its default.
    AdAvailability ads;
    bool primarySeen = false, fallbackSeen = false;
    for (;;) {
        const size_t comma = v.find(',');
        // For "primary=none,fallback=ready" the comma is at 12, so the first part is
        // "primary=none" and the next pass sees "fallback=ready", with no comma left. An empty
        // value or a trailing comma gives an empty part, which matches nothing and is refused.
        const std::string_view part = v.substr(0, comma);
        if (part == "primary=loaded" || part == "primary=none") {
            // exchange returns the old flag while setting it, so a second mention is refused even
            // when it repeats the same choice.
            if (std::exchange(primarySeen, true)) return bad();
            ads.primaryLoaded = part == "primary=loaded";
        } else if (part == "fallback=ready" || part == "fallback=none") {
            if (std::exchange(fallbackSeen, true)) return bad();
            ads.fallbackReady = part == "fallback=ready";
        } else {
            return bad();
        }
        if (comma == std::string_view::npos) break;
        v = v.substr(comma + 1);
    }
    o.ads = ads;
    return {};
}

std::string SetPath(std::string& path, std::string_view v) {
    // Has to come first, because back() on an empty view is undefined.
    if (v.empty()) return "expected a file name, got an empty value";
    // Judged by the text alone; the file system is not asked.
    if (v.back() == '/') return Got("expected a file name, not a folder", v);
    path = v;
    return {};
}

// One row per option: parsing, duplicate checks and --help all read this table, so a new
// option is one row and one Options field.
constexpr std::array kOptions = {
    OptionSpec{"--headless", "", "Run with no window at a fixed frame delta.",
               [](Options& o, std::string_view) {
                   o.headless = true;
                   // A bare {} would give the lambda no return type to deduce, and it must match
                   // ApplyFn to be stored in the table.
                   return std::string();
               }},
    OptionSpec{"--help", "", "Print this help and exit.",
               [](Options& o, std::string_view) {
                   o.help = true;
                   return std::string();
               }},
    OptionSpec{"--seed", "N", "Random seed, decimal or 0x hex (default 1); a seed replays a game.",
               ApplySeed},
    OptionSpec{"--dt", "SECONDS", "Frame delta of a headless run, from 0.0001 to 1 (default 1/60).",
               ApplyDt},
    OptionSpec{"--seconds", "S",
               "Run for S seconds of run time (frames x dt) instead of the default length.",
               ApplySeconds},
    OptionSpec{"--frames", "N", "Run for N frames; cannot be combined with --seconds.",
               ApplyFrames},
    OptionSpec{"--script", "FILE", "Follow the 'at SECONDS ACTION' lines in FILE.",
               [](Options& o, std::string_view v) { return SetPath(o.scriptPath, v); }},
    OptionSpec{"--report", "FILE", "Write the JSON report to FILE; '-' writes standard output.",
               [](Options& o, std::string_view v) { return SetPath(o.reportPath, v); }},
    OptionSpec{"--prefs", "FILE", "Keep the player's preferences in FILE.",
               [](Options& o, std::string_view v) { return SetPath(o.prefsPath, v); }},
    OptionSpec{"--arena-scale", "K",
               "Scale the arena's area, bots and food by K, from 0.01 to 100 (default 1).",
               ApplyArenaScale},
    OptionSpec{"--default-tuning", "",
               "Build the arena with the components' own defaults where the shipped scene sets "
               "its own values (the README lists them).",
               [](Options& o, std::string_view) {
                   o.defaultTuning = true;
                   return std::string();
               }},
    OptionSpec{"--report-food", "", "Add the food items to every snapshot; needs --report.",
               [](Options& o, std::string_view) {
                   o.reportFood = true;
                   return std::string();
               }},
    OptionSpec{"--ads", "LIST",
               "Rewarded videos on offer: primary=loaded|none,fallback=ready|none (default both).",
               ApplyAds},
    OptionSpec{"--report-displays", "",
               "Add the leaderboard and the minimap to every snapshot; needs --report.",
               [](Options& o, std::string_view) {
                   o.reportDisplays = true;
                   return std::string();
               }},
    OptionSpec{"--screenshot", "FILE", "Window mode: save a screenshot to FILE.",
               [](Options& o, std::string_view v) { return SetPath(o.screenshotPath, v); }},
    OptionSpec{"--after", "SECONDS",
               "Window mode: take the screenshot at SECONDS of run time; needs --screenshot.",
               ApplyAfter},
};

// Names must match in full; a shortened one is unknown. The result points into kOptions, from
// which the caller works out the row's index.
const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name) return &spec;
    return nullptr;
}

ParseResult Fail(std::string error) {
    return {std::nullopt, std::move(error)};
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    // Looked for before anything else is parsed, so help is given even next to a mistake, as in
    // "--bogus --help". The result is a fresh Options with nothing else set.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") {
            Options options;
            options.help = true;
            return {options, {}};
        }

    Options options;
    // One flag for each row of the table, sized from it, so a new option needs no change here.
    std::array<bool, kOptions.size()> seen{};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The length is tested first because an empty argument has no arg[0]. A lone "-" is
        // refused here, though it can still be the value of an option.
        if (arg.size() < 2 || arg[0] != '-')
            return Fail("unexpected argument '" + std::string(arg) + "'");
        // Split at the first '=', so a value may hold more of them: "--ads=primary=none" is the
        // option --ads with the value "primary=none". Without one, equals is npos and the name is
        // the whole argument.
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* spec = FindOption(name);
        if (!spec) return Fail("unknown option '" + std::string(name) + "'");
        const std::string prefix = std::string(name) + ": ";

        std::string_view value;
        if (spec->valueName.empty()) {
            if (equals != std::string_view::npos)
                return Fail(prefix + "takes no value, got '" + std::string(arg) + "'");
        } else if (equals != std::string_view::npos) {
            // An empty value, as in "--report=", is not treated as missing; it goes to the
            // option's own check.
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
            // Moves i past the value, so the loop does not take it for an option. A next argument
            // that starts with "--" is not consumed, but "-" and "-1" are; a value with two
            // leading dashes has to be given after an '='.
            value = argv[++i];
        } else {
            return Fail(prefix + "missing value " + std::string(spec->valueName));
        }

        const size_t index = size_t(spec - kOptions.data());
        // Repeating a flag changes nothing, so it is allowed. A second value is refused before it
        // is applied, so neither silently wins.
        if (seen[index] && !spec->valueName.empty()) return Fail(prefix + "given more than once");
        seen[index] = true;
        if (std::string error = spec->apply(options, value); !error.empty())
            return Fail(prefix + error);
    }

    // These tests wait until every argument is read, so "--after 5 --screenshot FILE" is accepted
    // in either order.
    if (options.seconds && options.frames)
        return Fail("--frames: cannot be combined with --seconds (give one run length)");
    if (options.after && options.screenshotPath.empty()) return Fail("--after: needs --screenshot");
    if (options.headless && !options.screenshotPath.empty())
        return Fail("--screenshot: needs the window; cannot be combined with --headless");
    if (options.reportFood && options.reportPath.empty())
        return Fail("--report-food: needs --report");
    if (options.reportDisplays && options.reportPath.empty())
        return Fail("--report-displays: needs --report");
    return {options, {}};
}

std::string HelpText() {
    // to_chars adds no terminating zero, so the text is later cut out between the start of the
    // buffer and written.ptr.
    std::array<char, 32> length{};
    const auto written =
        std::to_chars(length.data(), length.data() + length.size(), kDefaultRunLengthSeconds);
    std::string text =
        "Usage: snake-arena [options]\n"
        "\n"
        "Without --headless the game opens a window. With --headless it runs the arena with no\n"
        "window at a fixed frame delta, can follow a script and write a JSON report. A run\n"
        "lasts " +
        std::string(length.data(), written.ptr) +
        " seconds of run time unless --seconds or --frames says otherwise;\n"
        "a script's 'quit' ends it earlier.\n"
        "\n"
        "Options (a value follows the option or an '=': --seed 7, --seed=7):\n";
    // The first pass finds the widest left column and the second pads to it. The widest row is
    // "--report-displays", 17 characters plus 1 for the space before a value, so width is 18;
    // "--seed N" takes 8 and gets 18 + 2 - 8 = 12 spaces. No row is longer than width, so the
    // unsigned subtraction cannot wrap.
    size_t width = 0;
    for (const OptionSpec& spec : kOptions)
        width = std::max(width, spec.name.size() + 1 + spec.valueName.size());
    for (const OptionSpec& spec : kOptions) {
        std::string left = std::string(spec.name);
        if (!spec.valueName.empty()) left += " " + std::string(spec.valueName);
        text +=
            "  " + left + std::string(width + 2 - left.size(), ' ') + std::string(spec.help) + "\n";
    }
    text +=
        "\n"
        "In the window: press and drag on the left half (or the arrow keys, WASD) to steer,\n"
        "hold SPRINT or Space to sprint, Escape pauses and closes a panel, Enter presses a\n"
        "menu's main control, L and M switch the leaderboard and the minimap off and on.\n"
        "SNAKE_ARENA_WINDOW_SIZE=WxH in the environment opens the window at that size in\n"
        "pixels (64 to 16384 each; 450x900 is a phone held upright), else 1280x720, made\n"
        "smaller to fit the screen.\n";
    return text;
}

}  // namespace app
