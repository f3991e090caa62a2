#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// Identity of an engine object (a game object or a component). An id names one object for
/// ever: when the object is destroyed its slot's generation moves on, so an old id can never
/// resolve to whatever later reuses the slot. Index 0 is the null id.
struct InstanceId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    bool operator==(const InstanceId&) const = default;
    uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
    static InstanceId FromPacked(uint64_t v) { return {uint32_t(v), uint32_t(v >> 32)}; }
};

}  // namespace platform

template <>
struct std::hash<platform::InstanceId> {
    size_t operator()(const platform::InstanceId& id) const noexcept {
        return std::hash<uint64_t>{}(id.Packed());
    }
};
