/*
 * Runs the game frame by frame on a clock computed as frame count times frame delta, applying
 * script actions between frames and writing snapshots to the report. Exit code 2 means the run was
 * refused before its first frame, 1 that the report or the store failed, 0 success. The report and
 * the store are opened before the session is built, so bad paths are refused early.
 */
#include "app/runner/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/report/DisplaysSection.h"
#include "app/report/GameSections.h"
#include "app/report/ReportStream.h"
#include "app/report/Snapshot.h"
#include "app/runner/GameSession.h"
#include "control/Controls.h"
#include "platform/scene/Engine.h"

namespace app {
namespace {

// A run longer than this many frames (about 190 days at 60 frames per second) is refused.
constexpr double kMaxFrames = 1e9;

// An explicit frame count wins over seconds. Rounding matters because the division is inexact: 10
// seconds at 1/60 must give 600 frames, even if the quotient lands just below 600 and truncation
// would give 599.
double TotalFrames(const Options& options) {
    if (options.frames) return double(*options.frames);
    return std::round(options.seconds.value_or(kDefaultRunLengthSeconds) / options.dt);
}

void PrintError(const std::string& message) {
    const std::string line = "snake-arena: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int Fail(const std::string& message, int code) {
    PrintError(message);
    return code;
}

// A script's warnings (a press that reaches no shown control) belong in the report and, so that
// nobody misses them, on standard error too.
class AlsoOnStderr final : public platform::ILog {
  public:
    // Keeps a reference, so the wrapped log has to outlive this object.
    explicit AlsoOnStderr(platform::ILog& log) : log_(log) {}
    void Write(platform::LogLevel level, std::string_view line) override {
        log_.Write(level, line);
        if (level != platform::LogLevel::Info)
            PrintError(std::string(platform::LevelName(level)) + ": " + std::string(line));
    }

  private:
    platform::ILog& log_;
};

}  // namespace

int RunHeadless(const Options& options, const std::vector<ScriptAction>& script) {
    const double frames = TotalFrames(options);
    // Written as a negation so that NaN, which fails every comparison, is refused too. Passing it
    // also keeps the conversion to an integer below in range.
    if (!(frames <= kMaxFrames)) {
        std::fprintf(stderr, "snake-arena: the run is too long: at most %.0f frames\n", kMaxFrames);
        return 2;
    }
    const uint64_t total = uint64_t(frames);

    // Open the report first: a report that cannot be written is bad input, and nothing runs.
    ReportStream report;
    if (!report.Open(options.reportPath)) return Fail(report.Error(), 2);

    // The store's messages, at open and whenever a write fails later, go to every next snapshot.
    platform::MemoryLog storeLog;
    platform::OpenedPreferences opened = OpenRunPreferences(options, storeLog);
    if (!opened.store) return Fail(opened.refusal, 2);
    // Taken before the store moves into the session. Moving the pointer leaves the store itself in
    // place, so the reference stays valid as long as the session lives.
    const platform::IPreferences& store = *opened.store;
    RegisterGameReportSections(options.reportFood);
    RegisterDisplaysSection(options.reportDisplays);
    GameSession session(options.seed, float(options.arenaScale), std::move(opened.store),
                        options.ads, options.defaultTuning);
    platform::Engine& engine = session.Engine();
    platform::MemoryLog& log = session.Log();
    platform::RecordingApplication& application = session.Application();
    AlsoOnStderr actionLog(log);

    uint64_t frame = 0;
    auto snapshot = [&] {
        // The store's messages are copied into the session's log before TakeNew collects it, so
        // they appear in this snapshot rather than the next.
        for (const auto& line : storeLog.TakeNew())
            log.Write(line.level, line.text);
        SnapshotContext context{engine, frame, double(frame) * options.dt, log.TakeNew()};
        return report.Write(context);
    };

    ScriptPlayer player(script);
    bool quit = false;
    while (!quit) {
        // Actions due now are applied before the frame runs, so an action at time 0 precedes the
        // first frame.
        for (const ScriptAction& action : player.Due(double(frame) * options.dt)) {
            const AfterAction after = ApplyAction(action, engine, actionLog, &session.Ads());
            if (after == AfterAction::Report && !snapshot()) return Fail(report.Error(), 1);
            if (after == AfterAction::Quit) {
                quit = true;
                break;
            }
        }
        // Checked after the actions, so one due exactly at the end still happens: with 600 frames
        // at 1/60, an action at 10 seconds is applied and then the loop ends.
        if (quit || frame >= total || application.QuitRequested()) break;
        engine.RunFrame(float(options.dt));
        ++frame;
        session.SettleAds(double(frame) * options.dt);
    }
    // Every run that reaches its end closes with a snapshot, also after a script's quit.
    if (!snapshot() || !report.Close()) return Fail(report.Error(), 1);

    if (const int64_t failed = store.FailedWrites(); failed > 0)
        return Fail(std::to_string(failed) + (failed == 1 ? " write" : " writes") + " to " +
                        options.prefsPath +
                        " failed, so the store does not hold what the run did (see the log)",
                    1);
    return 0;
}

}  // namespace app
