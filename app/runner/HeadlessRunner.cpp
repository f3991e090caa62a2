#include "app/runner/HeadlessRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/report/DisplaysSection.h"
#include "app/report/GameSections.h"
#include "app/report/Snapshot.h"
#include "app/runner/GameSession.h"
#include "control/Controls.h"
#include "platform/json/JsonWriter.h"
#include "platform/scene/Engine.h"

namespace app {
namespace {

// A run longer than this many frames (about 190 days at 60 frames per second) is refused.
constexpr double kMaxFrames = 1e9;

double TotalFrames(const Options& options) {
    if (options.frames) return double(*options.frames);
    return std::round(options.seconds.value_or(kDefaultRunLengthSeconds) / options.dt);
}

}  // namespace

int RunHeadless(const Options& options, const std::vector<ScriptAction>& script) {
    const double frames = TotalFrames(options);
    if (!(frames <= kMaxFrames)) {
        std::fprintf(stderr, "snake-arena: the run is too long: at most %.0f frames\n", kMaxFrames);
        return 2;
    }
    const uint64_t total = uint64_t(frames);

    // Open the report first: a report that cannot be written is bad input, and nothing runs.
    std::ofstream file;
    if (!options.reportPath.empty() && options.reportPath != "-") {
        file.open(options.reportPath, std::ios::out | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "snake-arena: %s: cannot write the report\n",
                         options.reportPath.c_str());
            return 2;
        }
    }

    // The store is opened before the engine so its messages land in the first snapshot.
    platform::MemoryLog openLog;
    std::unique_ptr<platform::IPreferences> preferences = OpenRunPreferences(options, openLog);
    RegisterGameReportSections(options.reportFood);
    RegisterDisplaysSection(options.reportDisplays);
    GameSession session(options.seed, float(options.arenaScale), std::move(preferences));
    for (const auto& line : openLog.TakeNew())
        session.Log().Write(line.level, line.text);
    platform::Engine& engine = session.Engine();
    platform::MemoryLog& log = session.Log();
    platform::RecordingApplication& application = session.Application();

    platform::JsonWriter json(/*pretty=*/true);
    json.BeginArray();
    uint64_t frame = 0;
    auto snapshot = [&] {
        SnapshotContext context{engine, frame, double(frame) * options.dt, log.TakeNew()};
        WriteSnapshot(context, json);
    };

    ScriptPlayer player(script);
    bool quit = false;
    while (!quit) {
        for (const ScriptAction& action : player.Due(double(frame) * options.dt)) {
            const AfterAction after = ApplyAction(action, engine, log);
            if (after == AfterAction::Report) snapshot();
            if (after == AfterAction::Quit) {
                quit = true;
                break;
            }
        }
        if (quit || frame >= total || application.QuitRequested()) break;
        engine.RunFrame(float(options.dt));
        ++frame;
    }
    snapshot();
    json.EndArray();

    const std::string& text = json.Str();
    if (options.reportPath == "-") {
        std::cout << text << '\n';
        std::cout.flush();
    } else if (file.is_open()) {
        file << text << '\n';
        if (!file.flush()) {
            std::fprintf(stderr, "snake-arena: %s: writing the report failed\n",
                         options.reportPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace app
