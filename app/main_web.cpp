// snake-arena in a web page: the same scenes as the window, drawn by the browser back end.
// The page reads the runner's snapshot of the live game through its hook (page.js).
#include "app/ArenaDisplays.h"
#include "app/report/GameSections.h"
#include "app/report/Snapshot.h"
#include "frontend/web/WebMain.h"
#include "platform/json/JsonWriter.h"
#include "scene/Scenes.h"

int main() {
    app::RegisterGameReportSections(/*foodItems=*/true);
    const frontend::WebOptions options = frontend::PageOptions();
    const scene::SceneOptions sceneOptions{1.0f};
    return frontend::StartWebGame(
        options, [&](platform::Engine& engine) { scene::RegisterScenes(engine, sceneOptions); },
        scene::kArenaScene,
        [](platform::Engine& engine, uint64_t frame, double runTime,
           std::vector<platform::LogLine> log) {
            platform::JsonWriter json;
            app::WriteSnapshot({engine, frame, runTime, std::move(log)}, json);
            return json.Str();
        },
        app::ReadArenaDisplays);
}
