#pragma once

#include "app/report/Snapshot.h"

namespace app {

/// The face shop's part of a snapshot ("shop"): the previewed face, what the preview shows,
/// which of its controls and panels are shown, the notice's alpha and every coin display.
void WriteShopSection(const SnapshotContext& context, platform::JsonWriter& json);

}  // namespace app
