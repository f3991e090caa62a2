/*
 * Builds a snapshot of the ranking and of the player's crash from the live scene. ReadStandings
 * collects the snakes that are not dying, sorts them, takes the player's rank from the full list
 * and only then cuts it to the leaders. The crash part is read separately, from the player's head
 * and its menus.
 */
#include "arena/Standings.h"

#include <algorithm>
#include <array>

#include "arena/Population.h"
#include "platform/scene/GameObject.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {
namespace {

using platform::GameObject;

bool Open(const platform::Ref<GameObject>& panel) {
    const GameObject* object = panel.Get();
    return object && object->IsLive();
}

SnakeStanding StandingOf(const Snake& snake, bool isPlayer) {
    SnakeStanding s;
    s.root = snake.gameObject().GetInstanceId();
    s.name = isPlayer ? "You" : BotName(s.root);
    s.points = snake.points;
    s.isPlayer = isPlayer;
    s.head = snake.HeadPosition();
    return s;
}

}  // namespace

std::string BotName(platform::InstanceId root) {
    static constexpr std::array<const char*, 16> kFirst = {"Ka", "Zu",  "Mi", "Ro", "Ve", "Ty",
                                                           "Lo", "Qui", "Sa", "Ni", "Bo", "Fe",
                                                           "Xa", "Ju",  "Pe", "Ri"};
    static constexpr std::array<const char*, 16> kSecond = {
        "zor", "mi", "pha", "rex", "li", "nox", "ta",  "vo",
        "ki",  "ru", "dan", "sy",  "go", "bel", "tix", "mo"};
    // A mix of the id's bits, so neighbouring ids get unrelated names.
    uint64_t h = root.Packed() + 0x9E3779B97F4A7C15ull;
    // Multiplying and shifting spread each id bit widely, so the two small bit groups used below
    // both depend on the whole id.
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    // Bits 0 to 3 pick the first half and bits 8 to 11 the second: a hash ending in hex 305 gives
    // "Ty" + "rex". There are only 256 names, so two bots can share one; tell them apart by root
    // id.
    return std::string(kFirst[h % kFirst.size()]) + kSecond[(h >> 8) % kSecond.size()];
}

Standings ReadStandings(const platform::Scene& scene, size_t count) {
    Standings out;
    if (const Population* population = Population::instance.Get())
        out.arenaRadius = population->spawnCircleLenght;
    const Snake* player = Snake::LivePlayer();
    if (player && !player->gameObject().IsLive()) player = nullptr;

    std::vector<SnakeStanding> all;
    for (const Snake* snake : scene.FindAll<Snake>()) {
        // A dying player is left out too, which leaves playerRank at 0.
        if (snake->dieing) continue;
        all.push_back(StandingOf(*snake, snake == player));
    }
    // Longest first; the player before an equal bot, then creation order (FindAll's).
    std::stable_sort(all.begin(), all.end(), [](const SnakeStanding& a, const SnakeStanding& b) {
        if (a.points != b.points) return a.points > b.points;
        return a.isPlayer && !b.isPlayer;
    });
    out.snakes = int(all.size());
    // Must run before the cut: a player in 14th place with a count of 10 still gets rank 14 and a
    // filled entry, though absent from the leaders.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].isPlayer) {
            out.playerRank = int(i) + 1;
            out.player = all[i];
        }
    // The minimum keeps resize from padding a short list with blank entries.
    all.resize(std::min(all.size(), count));
    out.leaders = std::move(all);

    if (player && !player->dieing) {
        if (const SnakeHead* head = player->SnakeHead.Get();
            head && (Open(head->DieRewardMenu) || Open(head->GotRewardMenu))) {
            out.crashed = true;
            out.crashPoint = player->HeadPosition();
            // If the killer is gone, its id stays null and its name empty while crashed remains
            // true.
            if (const GameObject* killer = head->killer.Get(); killer && killer->IsLive()) {
                out.killer = killer->GetInstanceId();
                out.killerName = BotName(out.killer);
                if (const Snake* k = killer->GetComponent<Snake>())
                    out.killerHead = k->HeadPosition();
            }
        }
    }
    return out;
}

}  // namespace game
