#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/TriggerTypes.h"

namespace platform {

/// Turns two steps' pair lists into events in one linear pass. Both lists hold `PairKey`s of
/// storage places in ascending order, so the events come out one per pair, in that order.
///
/// Each event names its two volumes by place alone (generation 0), the lower place as `a`:
/// the caller turns them into ids. `replaced`, when not empty, flags places whose volume was
/// destroyed since the previous step: their old pairs vanish without an End, and a newcomer in the
/// place starts with Begin.
///
/// `reportsStay`, when not empty, flags (by place) the volumes that want their continuing pairs
/// reported: a pair that neither side flags goes on without a Stay.
///
/// Writes the events to the front of `events`, which only ever grows so that steady steps do not
/// touch the allocator, and returns how many there are.
size_t DiffContacts(std::span<const uint64_t> previous, std::span<const uint64_t> current,
                    std::span<const uint8_t> replaced, std::span<const uint8_t> reportsStay,
                    std::vector<ContactEvent>& events);

}  // namespace platform
