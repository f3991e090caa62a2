/*
 * Copies one reading of the standings into the plain values a window draws, so that the rows, the
 * minimap points and the crash all describe the same moment.
 */
#include "app/ArenaDisplays.h"

#include "arena/Standings.h"

namespace app {
namespace {

frontend::LeaderRow RowOf(const game::SnakeStanding& s, int rank) {
    return {rank, s.name, s.points, s.isPlayer};
}

}  // namespace

frontend::ArenaDisplays ReadArenaDisplays(const platform::Scene& scene) {
    const game::Standings standings = game::ReadStandings(scene);
    frontend::ArenaDisplays d;
    if (standings.playerRank == 0) return d;  // no match: nothing to show
    d.player = standings.player.root;
    d.playerRow = RowOf(standings.player, standings.playerRank);
    d.snakes = standings.snakes;
    d.arenaRadius = standings.arenaRadius;
    d.playerX = standings.player.head.x;
    d.playerZ = standings.player.head.z;
    for (size_t i = 0; i < standings.leaders.size(); ++i) {
        const game::SnakeStanding& s = standings.leaders[i];
        // Leaders are taken in rank order: index 0 becomes rank 1.
        d.leaders.push_back(RowOf(s, int(i) + 1));
        // Filled in the same pass as the rows, so biggest[i] and leaders[i] are the same snake.
        d.biggest.push_back({s.head.x, s.head.z, s.isPlayer});
    }
    d.crashed = standings.crashed;
    d.crashX = standings.crashPoint.x;
    d.crashZ = standings.crashPoint.z;
    d.killer = standings.killer;
    d.killerName = standings.killerName;
    d.killerX = standings.killerHead.x;
    d.killerZ = standings.killerHead.z;
    return d;
}

}  // namespace app
