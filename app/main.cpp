// snake-arena: the game, in a window. With --headless it runs the scene without one (tests,
// benchmarks, reproducing a game from a seed); see --help.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "app/ArenaDisplays.h"
#include "app/runner/CommandLine.h"
#include "app/runner/FileClash.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/KnownControls.h"
#include "control/Script.h"
#include "frontend/sdl/WindowMain.h"
#include "scene/Scenes.h"

namespace {

// The window's own options, from the command line's.
frontend::WindowOptions WindowOptionsOf(const app::Options& options) {
    frontend::WindowOptions window;
    window.seed = options.seed;
    window.seedGiven = options.seedGiven;
    window.dt = options.dt;
    window.prefsPath = options.prefsPath;
    window.screenshotPath = options.screenshotPath;
    window.after = options.after;
    window.primaryAdLoaded = options.ads.primaryLoaded;
    window.fallbackAdReady = options.ads.fallbackReady;
    window.readDisplays = app::ReadArenaDisplays;
    return window;
}

constexpr char kOutOfMemory[] = "snake-arena: out of memory\n";

// Ends the process at the failed allocation itself: unwinding a full scene would allocate again
// on the way. Whatever was written stays (the report is flushed a snapshot at a time, and every
// store write is committed when it returns).
[[noreturn]] void OutOfMemory() {
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, kOutOfMemory, sizeof kOutOfMemory - 1);
    std::_Exit(1);
}

// The whole message, even one that quotes a byte a C string would stop at.
int BadInput(const std::string& message, bool pointToHelp = false) {
    const std::string line =
        "snake-arena: " + message + (pointToHelp ? "\n(see snake-arena --help)\n" : "\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 2;
}

int Run(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) return BadInput(parsed.error, true);
    const app::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (const std::string clash = app::OutputOverwritingInput(options); !clash.empty())
        return BadInput(clash);
    std::vector<app::ScriptAction> script;
    if (!options.scriptPath.empty()) {
        app::ScriptParseResult loaded = app::LoadScript(options.scriptPath);
        if (!loaded.error.empty()) return BadInput(loaded.error);
        if (std::string error = app::CheckPressesAgainstGame(loaded.actions, options.scriptPath);
            !error.empty())
            return BadInput(error);
        script = std::move(loaded.actions);
    }
    if (!options.headless) {
        const scene::SceneOptions sceneOptions{float(options.arenaScale), options.defaultTuning};
        return frontend::RunWindow(
            WindowOptionsOf(options), script,
            [&](platform::Engine& engine) { scene::RegisterScenes(engine, sceneOptions); },
            scene::kArenaScene);
    }
    return app::RunHeadless(options, script);
}

}  // namespace

int main(int argc, char** argv) {
    // Running out of memory is a message and an exit code, never an abort with a core.
    std::set_new_handler(OutOfMemory);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {  // a failure that did not come through operator new
        std::fputs(kOutOfMemory, stderr);
    } catch (const std::length_error&) {
        std::fputs("snake-arena: out of memory (a size beyond what can be allocated)\n", stderr);
    }
    return 1;
}
