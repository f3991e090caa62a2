#pragma once

#include "app/report/Snapshot.h"

namespace app {

/// The rewarded-video part of a snapshot: the broker's view of the two services and the
/// video on show, and where the player's head stands between its death and its continue.
void WriteRewards(const SnapshotContext& context, platform::JsonWriter& json);

}  // namespace app
