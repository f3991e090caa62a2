/*
 * Keeps one list of named section writers for the whole process and builds a snapshot as a single
 * JSON object from it. The list has to be filled before the first snapshot for every section to
 * appear in it.
 */
#include "app/report/Snapshot.h"

namespace app {
namespace {

struct NamedSection {
    std::string name;
    ReportSection write;
};

// The writers are registered at start-up and hold no state: each writes from the context it is
// given, so every engine's report uses the same list safely.
std::vector<NamedSection>& Sections() {
    // Created on first use, so a section can be added at start-up without depending on the order
    // in which globals are built.
    static std::vector<NamedSection> sections;
    return sections;
}

}  // namespace

void AddReportSection(std::string name, ReportSection section) {
    for (auto& s : Sections())
        if (s.name == name) {
            // A known name gets the new writer but keeps its place, so the key order holds and no
            // section runs twice.
            s.write = std::move(section);
            return;
        }
    Sections().push_back({std::move(name), std::move(section)});
}

void WriteSnapshot(const SnapshotContext& context, platform::JsonWriter& json) {
    platform::Engine& engine = context.engine;
    json.BeginObject();
    json.Key("frame");
    json.Value(static_cast<uint64_t>(context.frame));
    json.Key("time");
    json.Value(context.runTime);
    json.Key("gameTime");
    json.Value(engine.GetTime().time);
    json.Key("timeScale");
    json.Value(double(engine.TimeScale()));
    json.Key("liveObjects");
    json.Value(static_cast<uint64_t>(engine.GetScene().LiveObjectCount()));
    json.Key("sceneLoads");
    json.Value(static_cast<uint64_t>(engine.LoadCount()));
    json.Key("log");
    json.BeginArray();
    for (const auto& line : context.log) {
        json.BeginObject();
        json.Key("level");
        json.Value(std::string_view(platform::LevelName(line.level)));
        json.Key("text");
        json.Value(std::string_view(line.text));
        json.EndObject();
    }
    json.EndArray();
    // The snapshot object is still open here, so a section writes keys straight into it, or
    // nothing.
    for (const auto& section : Sections())
        section.write(context, json);
    json.EndObject();
}

}  // namespace app
