#include "app/report/GameSections.h"

#include "app/report/Snapshot.h"
#include "platform/ui/Widgets.h"
#include "snake/Snake.h"

namespace app {
namespace {

using platform::JsonWriter;

void WriteVector(JsonWriter& json, const platform::Vector3& v) {
    json.BeginArray();
    json.Value(v.x);
    json.Value(v.y);
    json.Value(v.z);
    json.EndArray();
}

void WritePlayer(const SnapshotContext&, JsonWriter& json) {
    json.Key("player");
    const game::Snake* snake = game::Snake::LivePlayer();
    if (!snake) {
        json.Value(nullptr);
        return;
    }
    json.BeginObject();
    json.Key("points");
    json.Value(snake->points);
    json.Key("chain");
    json.Value(static_cast<uint64_t>(snake->snakePieces.size()));
    json.Key("referenceScale");
    json.Value(snake->referenceScale);
    json.Key("speed");
    json.Value(snake->speed);
    json.Key("speedMultiplier");
    json.Value(snake->speedMultiplier);
    json.Key("dieing");
    json.Value(snake->dieing);
    if (!snake->snakePieces.empty()) {
        if (const platform::Transform* head = snake->snakePieces.front().Get()) {
            json.Key("position");
            WriteVector(json, head->Position());
            json.Key("forward");
            WriteVector(json, head->Forward());
        }
    }
    json.EndObject();
}

void WritePreferences(const SnapshotContext& context, JsonWriter& json) {
    json.Key("preferences");
    json.BeginObject();
    for (const auto& [key, value] : context.engine.Preferences().Written()) {
        json.Key(key);
        json.Value(value);
    }
    json.EndObject();
}

void WriteLabels(const SnapshotContext& context, JsonWriter& json) {
    json.Key("labels");
    json.BeginObject();
    // Every label of the scene, shown or not: a hidden panel's label still carries its text.
    for (const auto& object : context.engine.GetScene().Objects()) {
        if (object->IsDestroyed()) continue;
        if (const auto* label = object->GetComponent<platform::Label>()) {
            json.Key(object->name);
            json.Value(std::string_view(label->text));
        }
    }
    json.EndObject();
}

void WritePanels(const SnapshotContext& context, JsonWriter& json) {
    json.Key("panels");
    json.BeginArray();
    for (const platform::Panel* panel : context.engine.GetScene().FindAll<platform::Panel>())
        json.Value(std::string_view(panel->gameObject().name));
    json.EndArray();
}

}  // namespace

void RegisterGameReportSections() {
    AddReportSection("player", WritePlayer);
    AddReportSection("preferences", WritePreferences);
    AddReportSection("labels", WriteLabels);
    AddReportSection("panels", WritePanels);
}

}  // namespace app
