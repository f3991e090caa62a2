#pragma once

#include <utility>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

/// While a template is copied, every `Ref` copied inside the copy is recorded; when the copy is
/// complete, references that pointed into the template are re-pointed at the copy's objects.
/// References to objects outside the template keep their target. One scope at a time, on the
/// game thread; nested copies are not supported (and never needed: a copy creates no copies).
class CloneScope {
  public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    /// Records that `copy` stands for `original` in the copy; each original once.
    void Map(InstanceId original, InstanceId copy) { map_.emplace_back(original, copy); }
    /// Re-points the recorded references. Call once, after every object has been copied.
    void Resolve();

    static void Record(RefBase* ref);

  private:
    // A template has a handful of objects and components: a flat list, searched in place
    // while it is short. Both lists keep their memory from one copy to the next (one scope at
    // a time), as a game copies the same small templates thousands of times.
    std::vector<std::pair<InstanceId, InstanceId>>& map_;
    std::vector<RefBase*>& refs_;
};

}  // namespace platform
