// snake-arena: the game, in a window. With --headless it runs the scene without one (tests,
// benchmarks, reproducing a game from a seed); see --help.
#include <cstdio>

#include "app/ArenaDisplays.h"
#include "app/runner/CommandLine.h"
#include "app/runner/HeadlessRunner.h"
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
    window.readDisplays = app::ReadArenaDisplays;
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "snake-arena: %s\n(see snake-arena --help)\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    std::vector<app::ScriptAction> script;
    if (!options.scriptPath.empty()) {
        app::ScriptParseResult loaded = app::LoadScript(options.scriptPath);
        if (!loaded.error.empty()) {
            std::fprintf(stderr, "snake-arena: %s\n", loaded.error.c_str());
            return 2;
        }
        script = std::move(loaded.actions);
    }
    if (!options.headless) {
        const scene::SceneOptions sceneOptions{float(options.arenaScale)};
        return frontend::RunWindow(
            WindowOptionsOf(options), script,
            [&](platform::Engine& engine) { scene::RegisterScenes(engine, sceneOptions); },
            scene::kArenaScene);
    }
    return app::RunHeadless(options, script);
}
