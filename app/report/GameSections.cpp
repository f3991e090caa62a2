/*
 * Reads the game's live scene into a snapshot and registers the writers that do so, together with
 * those of the shop, the settings and the rewards. A writer adds its own key to the snapshot
 * object that is already open and closes whatever it opens. The order of registration is the order
 * of the keys in the report.
 */
#include "app/report/GameSections.h"

#include "app/report/ShopSection.h"
#include "app/report/SettingsSection.h"
#include "app/report/RewardSections.h"
#include "app/report/Snapshot.h"
#include "arena/Food.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "snake/Snake.h"

namespace app {
namespace {

using platform::JsonWriter;

// A bare [x, y, z] array: a reader tells the axes apart by position, so the order is part of the
// format.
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
    // The key is already written, so a value has to follow on this path too; null stands for no
    // live player.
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
    // Calling front() on an empty chain is undefined, so this test comes first. With no first
    // piece, or one whose reference no longer resolves, "position" and "forward" are left out and
    // the other keys stay.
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
        // A destroyed object can still be in the scene's list, so it is passed over before its
        // components are asked for.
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
    // An array of names, not an object keyed by them, so two panels with the same name both
    // appear.
    for (const platform::Panel* panel : context.engine.GetScene().FindAll<platform::Panel>())
        json.Value(std::string_view(panel->gameObject().name));
    json.EndArray();
}

void WriteBots(const SnapshotContext& context, JsonWriter& json) {
    json.Key("bots");
    json.BeginArray();
    for (const game::Snake* snake : context.engine.GetScene().FindAll<game::Snake>()) {
        // The search finds the player's snake as well, which has its own section.
        if (snake->isPlayer) continue;
        json.BeginObject();
        json.Key("points");
        json.Value(snake->points);
        json.Key("chain");
        json.Value(static_cast<uint64_t>(snake->snakePieces.size()));
        json.Key("position");
        WriteVector(json, snake->HeadPosition());
        json.Key("dieing");
        json.Value(snake->dieing);
        json.EndObject();
    }
    json.EndArray();
}

void WriteFood(const SnapshotContext& context, JsonWriter& json, bool items) {
    // Searched once, so "count" is the length of the very list that "items" walks.
    const auto food = context.engine.GetScene().FindAll<game::Food>();
    json.Key("food");
    json.BeginObject();
    json.Key("count");
    json.Value(static_cast<uint64_t>(food.size()));
    // The list grows with the food in the arena, so it is written on request; otherwise the
    // "items" key is absent, not empty.
    if (items) {
        json.Key("items");
        json.BeginArray();
        for (const game::Food* f : food) {
            json.BeginObject();
            json.Key("position");
            WriteVector(json, f->transform().Position());
            json.Key("value");
            json.Value(f->foodValue);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
}

void WriteCamera(const SnapshotContext& context, JsonWriter& json) {
    json.Key("camera");
    const platform::Camera* camera = platform::Camera::Main(context.engine.GetScene());
    // Returning before BeginObject keeps the JSON balanced when the scene has no main camera.
    if (!camera) {
        json.Value(nullptr);
        return;
    }
    json.BeginObject();
    json.Key("position");
    WriteVector(json, camera->transform().Position());
    json.Key("size");
    json.Value(camera->orthographicSize);
    json.EndObject();
}

}  // namespace

// Calling this again does not double the sections: AddReportSection matches names, so a second
// call with another foodItems replaces the food writer in its old place.
void RegisterGameReportSections(bool foodItems) {
    AddReportSection("player", WritePlayer);
    AddReportSection("bots", WriteBots);
    // WriteFood takes one argument more than a ReportSection does, so the lambda carries the flag,
    // by value because it outlives this call.
    AddReportSection("food", [foodItems](const SnapshotContext& c, JsonWriter& json) {
        WriteFood(c, json, foodItems);
    });
    AddReportSection("camera", WriteCamera);
    AddReportSection("preferences", WritePreferences);
    AddReportSection("labels", WriteLabels);
    AddReportSection("panels", WritePanels);
    AddReportSection("shop", WriteShopSection);
    // This section remembers something between snapshots, so its own function creates that state
    // and registers the writer.
    RegisterSettingsReportSection();
    AddReportSection("rewards", WriteRewards);
}

}  // namespace app
