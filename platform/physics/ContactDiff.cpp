/*
 * Merges two ascending lists of pair keys, always advancing past the smaller front key. A key only
 * in the old list ends, one only in the new list begins, and one in both stays, unless a flagged
 * place turns it into a fresh start.
 */
#include "platform/physics/ContactDiff.h"

#include "platform/physics/VolumeView.h"

namespace platform {

namespace {

bool Replaced(uint64_t key, std::span<const uint8_t> replaced) {
    // The flags are indexed by place, so a span that is not empty must reach every place in either
    // list.
    return !replaced.empty() && (replaced[PairLower(key)] != 0 || replaced[PairUpper(key)] != 0);
}

}  // namespace

size_t DiffContacts(std::span<const uint64_t> previous, std::span<const uint64_t> current,
                    std::span<const uint8_t> replaced, std::span<const uint8_t> reportsStay,
                    std::vector<ContactEvent>& events) {
    size_t count = 0;
    const auto emit = [&](uint64_t key, ContactPhase phase) {
        // Grows from 0 to 64, then 160. Entries beyond the returned count are leftovers.
        if (count == events.size()) events.resize(count + count / 2 + 64);
        events[count++] = {{PairLower(key), 0}, {PairUpper(key), 0}, phase};
    };
    size_t p = 0, c = 0;
    while (p < previous.size() && c < current.size()) {
        const uint64_t before = previous[p], now = current[c];
        if (before == now) {
            if (Replaced(now, replaced))
                emit(now, ContactPhase::Begin);
            else if (reportsStay.empty() ||
                     (reportsStay[PairLower(now)] | reportsStay[PairUpper(now)]))
                emit(now, ContactPhase::Stay);
            ++p;
            ++c;
        } else if (before < now) {
            if (!Replaced(before, replaced)) emit(before, ContactPhase::End);
            ++p;
        } else {
            emit(now, ContactPhase::Begin);
            ++c;
        }
    }
    // At most one of these two tails has anything left.
    for (; p < previous.size(); ++p) {
        if (!Replaced(previous[p], replaced)) emit(previous[p], ContactPhase::End);
    }
    for (; c < current.size(); ++c)
        emit(current[c], ContactPhase::Begin);
    return count;
}

}  // namespace platform
