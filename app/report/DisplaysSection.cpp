/*
 * Writes the "displays" object of a snapshot from a single reading of the standings, so the
 * leaderboard, the minimap and the crash agree with one another. Where there is no player, crash
 * or killer, the key stays and its value is null.
 */
#include "app/report/DisplaysSection.h"

#include "arena/Standings.h"

namespace app {
namespace {

using platform::JsonWriter;

// The height is left out: a point here is its x and z.
void WritePoint(JsonWriter& json, const char* key, const platform::Vector3& p) {
    json.Key(key);
    json.BeginObject();
    json.Key("x");
    json.Value(p.x);
    json.Key("z");
    json.Value(p.z);
    json.EndObject();
}

void WriteStanding(JsonWriter& json, const game::SnakeStanding& s, int rank) {
    json.BeginObject();
    json.Key("rank");
    json.Value(int64_t(rank));
    json.Key("name");
    json.Value(std::string_view(s.name));
    json.Key("points");
    json.Value(int64_t(s.points));
    json.Key("player");
    json.Value(s.isPlayer);
    WritePoint(json, "head", s.head);
    json.EndObject();
}

}  // namespace

void WriteDisplaysSection(const SnapshotContext& context, JsonWriter& json) {
    const game::Standings standings = game::ReadStandings(context.engine.GetScene());
    json.Key("displays");
    json.BeginObject();
    json.Key("snakes");
    json.Value(int64_t(standings.snakes));
    json.Key("playerRank");
    // Rank 0 means the player has no place; null keeps a reader from taking it for a rank. The
    // minimap's player follows the same test.
    if (standings.playerRank > 0)
        json.Value(int64_t(standings.playerRank));
    else
        json.Value(nullptr);
    json.Key("leaderboard");
    json.BeginArray();
    for (size_t i = 0; i < standings.leaders.size(); ++i)
        WriteStanding(json, standings.leaders[i], int(i) + 1);
    json.EndArray();
    json.Key("minimap");
    json.BeginObject();
    json.Key("arenaRadius");
    json.Value(standings.arenaRadius);
    json.Key("player");
    if (standings.playerRank > 0)
        WriteStanding(json, standings.player, standings.playerRank);
    else
        json.Value(nullptr);
    json.EndObject();
    json.Key("crash");
    if (standings.crashed) {
        json.BeginObject();
        WritePoint(json, "point", standings.crashPoint);
        json.Key("killer");
        // A crash without a killer still has its point, while no crash makes the whole "crash"
        // value null.
        if (standings.killer)
            json.Value(std::string_view(standings.killerName));
        else
            json.Value(nullptr);
        json.EndObject();
    } else {
        json.Value(nullptr);
    }
    json.EndObject();
}

void RegisterDisplaysSection(bool shown) {
    // The flag is captured by value because the writer runs long after this call. When it is false
    // the snapshot has no "displays" key at all, not a null one.
    AddReportSection("displays", [shown](const SnapshotContext& context, JsonWriter& json) {
        if (shown) WriteDisplaysSection(context, json);
    });
}

}  // namespace app
