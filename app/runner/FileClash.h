#pragma once

#include <string>

#include "app/runner/CommandLine.h"

namespace app {

/// An output of the run (the report, the screenshot) that names an input's file (the store, the
/// script), which writing it would destroy: one line naming both options, e.g.
/// "--report: 'p.db' is the file of --prefs; the report would overwrite it". Empty when none.
/// The same file under another name (a link, "./p.db") counts too.
std::string OutputOverwritingInput(const Options& options);

}  // namespace app
