/*
 * Registers the "settings" section, which reads the volume, the option markers and the nickname
 * afresh for each snapshot. The list of opened addresses also needs to know how far the previous
 * snapshot got, so that count lives in an OpenedSince held by the registered writer.
 */
#include "app/report/SettingsSection.h"

#include <array>
#include <memory>

#include "app/report/Snapshot.h"
#include "flow/AssignPlayerNickname.h"
#include "flow/Manage.h"
#include "platform/scene/GameObject.h"

namespace app {
namespace {

using platform::JsonWriter;

// Name i labels Checks[i] and Boxes[i], so the order has to follow the options of Manage. Too few
// names would still compile and leave empty ones at the end.
constexpr std::array<std::string_view, game::Manage::kOptionCount> kOptionNames = {
    "soundOn", "soundOff", "normal", "medium", "hard", "insane"};

// An index past the end counts as inactive, like a reference that no longer resolves, so a short
// marker list cannot be read out of bounds.
bool Active(const std::vector<platform::Ref<platform::GameObject>>& markers, size_t i) {
    const platform::GameObject* o = i < markers.size() ? markers[i].Get() : nullptr;
    return o && o->ActiveSelf();
}

// "tick" or "box" as the option shows itself; "both" or "none" when the two disagree.
std::string_view Marker(const game::Manage& manage, size_t i) {
    const bool tick = Active(manage.Checks, i), box = Active(manage.Boxes, i);
    // Past this line the two flags are equal, so tick alone tells "both" from "none".
    if (tick != box) return tick ? "tick" : "box";
    return tick ? "both" : "none";
}

void WriteMarkers(const platform::Scene& scene, JsonWriter& json) {
    json.Key("markers");
    const game::Manage* manage = scene.FindFirst<game::Manage>();
    if (!manage) {
        json.Value(nullptr);
        return;
    }
    json.BeginObject();
    for (size_t i = 0; i < kOptionNames.size(); ++i) {
        json.Key(kOptionNames[i]);
        json.Value(Marker(*manage, i));
    }
    json.EndObject();
}

void WriteNickname(const platform::Scene& scene, JsonWriter& json) {
    json.Key("nickname");
    const auto* nickname = scene.FindFirst<game::AssignPlayerNickname>();
    // The component and its label must both be there; without either one the nickname is null.
    const platform::Label* label = nickname ? nickname->textMesh.Get() : nullptr;
    if (!label) {
        json.Value(nullptr);
        return;
    }
    json.BeginObject();
    json.Key("text");
    json.Value(std::string_view(label->text));
    json.Key("color");
    json.BeginArray();
    for (float c : {label->color.r, label->color.g, label->color.b, label->color.a})
        json.Value(c);
    json.EndArray();
    json.Key("shown");
    json.Value(label->gameObject().IsLive());
    // Unlike the label, a missing input field leaves its key out.
    if (const platform::InputField* field = nickname->playerNick.Get()) {
        json.Key("field");
        json.Value(std::string_view(field->Text()));
    }
    json.EndObject();
}

// The opener of a run without a window remembers what it opened; each snapshot lists what
// came since the one before.
struct OpenedSince {
    // Compared with the current opener and never followed, so it may outlive the object it points
    // to.
    const platform::RecordingUrlOpener* opener = nullptr;
    size_t seen = 0;
};

void WriteOpened(platform::Engine& engine, OpenedSince& since, JsonWriter& json) {
    const auto* opener = dynamic_cast<const platform::RecordingUrlOpener*>(&engine.UrlOpener());
    if (!opener) return;
    const std::vector<std::string>& opened = opener->Opened();
    // Another opener, or a list shorter than the count, means the count belongs to something else,
    // so listing restarts at 0. Otherwise, with 2 seen and 5 opened, entries 2, 3 and 4 are listed
    // and the count becomes 5.
    if (opener != since.opener || since.seen > opened.size()) since = {opener, 0};
    json.Key("opened");
    json.BeginArray();
    for (size_t i = since.seen; i < opened.size(); ++i)
        json.Value(std::string_view(opened[i]));
    json.EndArray();
    since.seen = opened.size();
}

}  // namespace

void RegisterSettingsReportSection() {
    // A std::function copies its lambda; the shared pointer makes the copies advance one count
    // instead of one each.
    auto since = std::make_shared<OpenedSince>();
    AddReportSection("settings", [since](const SnapshotContext& context, JsonWriter& json) {
        json.Key("settings");
        json.BeginObject();
        json.Key("masterVolume");
        json.Value(context.engine.Audio().MasterVolume());
        WriteMarkers(context.engine.GetScene(), json);
        WriteNickname(context.engine.GetScene(), json);
        WriteOpened(context.engine, *since, json);
        json.EndObject();
    });
}

}  // namespace app
