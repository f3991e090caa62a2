#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/TriggerTypes.h"
#include "platform/physics/VolumeView.h"

namespace platform {

/// What `DiffContacts` made: how many events, and whether they came out in the order of
/// their ids (by `a.index`, then `b.index`) already.
struct ContactDiffResult {
    size_t count = 0;
    bool sorted = true;
};

/// Turns two steps' pair lists into events in one linear pass. Both lists hold `PairKey`s of
/// storage places in ascending order, so the events come out one per pair, in that order.
///
/// Each event names its two volumes by `nameOf(place)`, which gives the id of the volume in
/// the place, the lower index as `a`. Naming here, while the pair is at hand, spares a second
/// pass over the events; the pairs found by place need not come out in the order of the ids,
/// and the result says whether they did.
///
/// `replaced`, when not empty, flags places whose volume was destroyed since the previous step:
/// their old pairs vanish without an End, and a newcomer in the place starts with Begin.
///
/// `reportsStay`, when not empty, flags (by place) the volumes that want their continuing pairs
/// reported: a pair that neither side flags goes on without a Stay.
///
/// Writes the events to the front of `events`, which only ever grows so that steady steps do not
/// touch the allocator.
template <class NameOf>
ContactDiffResult DiffContacts(std::span<const uint64_t> previous,
                               std::span<const uint64_t> current, std::span<const uint8_t> replaced,
                               std::span<const uint8_t> reportsStay, const NameOf& nameOf,
                               std::vector<ContactEvent>& events) {
    const auto isReplaced = [&](uint64_t key) {
        return !replaced.empty() &&
               (replaced[PairLower(key)] != 0 || replaced[PairUpper(key)] != 0);
    };
    size_t count = 0;
    uint64_t last = 0;
    bool sorted = true;
    ContactEvent* out = events.data();
    // Room for the next `block` events is made before a run of the merge that can emit no more:
    // each turn emits at most one, so the turns need no check of their own.
    constexpr size_t kBlock = 256;
    const auto makeRoom = [&](size_t block) {
        if (events.size() - count >= block) return;
        events.resize(std::max(count + count / 2 + 64, count + block));
        out = events.data();
    };
    const auto emit = [&](uint64_t key, ContactPhase phase) {
        VolumeId a = nameOf(PairLower(key)), b = nameOf(PairUpper(key));
        if (b.index < a.index) std::swap(a, b);
        const uint64_t named = PairKey(a.index, b.index);
        sorted &= named > last;
        last = named;
        out[count++] = {a, b, phase};
    };
    size_t p = 0, c = 0;
    const size_t np = previous.size(), nc = current.size();
    while (p < np && c < nc) {
        // Each turn takes at least one pair from one list, so neither runs out within this many.
        const size_t turns = std::min({kBlock, np - p, nc - c});
        makeRoom(turns);
        for (size_t turn = 0; turn < turns; ++turn) {
            const uint64_t before = previous[p], now = current[c];
            if (before == now) {
                if (isReplaced(now))
                    emit(now, ContactPhase::Begin);
                else if (reportsStay.empty() ||
                         (reportsStay[PairLower(now)] | reportsStay[PairUpper(now)]))
                    emit(now, ContactPhase::Stay);
                ++p;
                ++c;
            } else if (before < now) {
                if (!isReplaced(before)) emit(before, ContactPhase::End);
                ++p;
            } else {
                emit(now, ContactPhase::Begin);
                ++c;
            }
        }
    }
    makeRoom(np - p);
    for (; p < np; ++p) {
        if (!isReplaced(previous[p])) emit(previous[p], ContactPhase::End);
    }
    makeRoom(nc - c);
    for (; c < nc; ++c)
        emit(current[c], ContactPhase::Begin);
    return {count, sorted};
}

}  // namespace platform
