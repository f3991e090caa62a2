#pragma once

namespace app {

/// Registers the "settings" part of a snapshot: the master volume, the settings panel's six
/// markers, the nickname label (text, colour, shown) and the addresses handed to the opener
/// since the previous snapshot.
void RegisterSettingsReportSection();

}  // namespace app
