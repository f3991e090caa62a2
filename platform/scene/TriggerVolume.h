#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math/Vector3.h"
#include "platform/physics/TriggerTypes.h"
#include "platform/scene/Component.h"

namespace platform {

/// A round trigger volume on a game object, centred on the object's position. Its radius is
/// given in the object's local units and grows with the object's world scale (the largest
/// axis). It touches other volumes only while its object is live and it is switched on.
/// Volumes meet on the play plane (X–Z): two touch when the horizontal distance of their
/// objects is below the sum of their radii, whatever their heights, which order the drawing.
///
/// Contacts reach the components of the volume's own object: `ContactBegin` at the first
/// physics step of an overlap, `ContactStay` at every later step that it lasts (only where
/// one of the two objects handles it), `ContactEnd`
/// at the step after it ended (or after either volume was switched off). Switching a volume
/// on while it overlaps gives a new `ContactBegin`. A destroyed volume just stops touching.
class TriggerVolume final : public ComponentOf<TriggerVolume> {
  public:
    explicit TriggerVolume(float radius = 0.5f) : radius(radius) {}
    TriggerVolume(const TriggerVolume& other)
        : ComponentOf<TriggerVolume>(other),
          radius(other.radius),
          kinds(other.kinds),
          listensTo(other.listensTo),
          staysFrom(other.staysFrom),
          ignoresOwnHierarchy(other.ignoresOwnHierarchy),
          enabled_(other.enabled_) {}

    const char* TypeName() const override { return "TriggerVolume"; }

    /// Local radius (world units at scale 1).
    float radius = 0.5f;
    /// What this volume is (bits of platform::kinds) and the kinds it wants contacts with. Two
    /// volumes pair when either listens to what the other is; each side then gets the contact.
    /// A volume whose object handles no contact listens to nothing: it is only ever found.
    /// Both are read when the volume first becomes live.
    uint32_t kinds = 1;
    uint32_t listensTo = ~0u;
    /// The kinds whose continuing contacts (`ContactStay`) reach this volume's object: the stays
    /// of a pair with any other kind are passed by on this side (its Begin and End are not).
    /// For a listener whose handlers do nothing with some of what it meets while it lasts.
    /// Read when the volume first becomes live.
    uint32_t staysFrom = ~0u;
    /// Never touches volumes of the same hierarchy that also ignore it (a snake's head, body
    /// and sensor: nothing in the game reacts to its own snake, so those pairs are never
    /// looked at). The hierarchy is the object's root when its volume first becomes live.
    bool ignoresOwnHierarchy = false;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Radius in world units: `radius` times the largest axis of the world scale.
    float WorldRadius() const;
    /// The same for a world scale already at hand (inline: asked of every moved volume at
    /// every step).
    float WorldRadius(const Vector3& s) const {
        return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }

  private:
    friend class Scene;
    friend class TransformRun;
    bool enabled_ = true;
    VolumeId volumeId_;
    TriggerVolume* nextOnObject_ = nullptr;
};

}  // namespace platform
