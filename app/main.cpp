// snake-arena: the game, in a window. With --headless it runs the scene without one (tests,
// benchmarks, reproducing a game from a seed); see --help.
#include <cstdio>

#include "app/runner/CommandLine.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/Script.h"
#include "frontend/WindowMain.h"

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
    if (!options.headless) return frontend::RunWindow(options, script);
    return app::RunHeadless(options, script);
}
