#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/TriggerTypes.h"

namespace platform {

/// Turns two steps' pair lists into events in one linear pass. Both lists hold `PairKey`s in
/// ascending order, so the events come out sorted by (a.index, b.index), one per pair.
///
/// `generation` is indexed by slot and names the volumes in the events. `replaced`, when not
/// empty, flags slots whose volume was destroyed since the previous step: their old pairs vanish
/// without an End, and a newcomer in the slot starts with Begin.
///
/// `reportsStay`, when not empty, flags (by slot) the volumes that want their continuing pairs
/// reported: a pair that neither side flags goes on without a Stay.
///
/// Writes the events to the front of `events`, which only ever grows so that steady steps do not
/// touch the allocator, and returns how many there are.
size_t DiffContacts(std::span<const uint64_t> previous, std::span<const uint64_t> current,
                    std::span<const uint32_t> generation, std::span<const uint8_t> replaced,
                    std::span<const uint8_t> reportsStay, std::vector<ContactEvent>& events);

}  // namespace platform
