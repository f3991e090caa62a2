#pragma once

#include <cstdint>

namespace platform {

/// Handle to a trigger volume. The world reuses slots of destroyed volumes, but every reuse moves
/// the slot's generation on, so an old handle reads invalid instead of naming the newcomer.
/// Index 0 is never handed out: the default value is the null id.
struct VolumeId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    bool operator==(const VolumeId&) const = default;
};

/// One volume of a body's run as TriggerWorld::PlaceRun takes it, in 16 bytes: a body that keeps
/// its run's volumes side by side hands them over as one array, which placing reads in order.
struct RunVolume {
    VolumeId id;
    /// The caller's memory of where the volume is stored (any value at first, 0 say): a guess
    /// that is checked against the id, and written where it was wrong. A body that keeps it
    /// needs no look-up of its ids, and what placing reads is asked for ahead from it.
    uint32_t place = 0;
    /// 1 where the volume touches (`enabled` of Place).
    uint32_t on = 0;
};
static_assert(sizeof(RunVolume) == 16);

/// Everything a volume is made of. Positions and radius are world units; the scene multiplies the
/// object's world scale into `radius` before handing it over.
struct VolumeDef {
    float x = 0, y = 0, z = 0;
    float radius = 0.5f;
    bool enabled = true;
    /// Volumes that share a nonzero body never pair, e.g. a snake's head and its own sensor.
    uint32_t body = 0;
    /// Bits this volume is.
    uint32_t category = 1;
    /// Bits of other volumes this volume wants contacts with. 0 makes it passive: it is only
    /// found by others, which is what keeps thousands of body segments cheap.
    uint32_t listenMask = ~0u;
    /// Whether a pair that goes on is reported at every step (Stay): a pair reports it when
    /// either side asks. Begin and End are always reported.
    bool reportsStay = true;
    /// Owner of the volume; the world hands it back unchanged.
    uint64_t userData = 0;
};

enum class ContactPhase : uint8_t { Begin, Stay, End };

/// One pair's state change at a step. `a.index < b.index` always.
struct ContactEvent {
    VolumeId a, b;
    ContactPhase phase = ContactPhase::Begin;
};

}  // namespace platform
