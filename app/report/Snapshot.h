#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/json/JsonWriter.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"

namespace app {

/// What a snapshot knows besides the engine: the run's own clock and the log lines written
/// since the previous snapshot.
struct SnapshotContext {
    platform::Engine& engine;
    uint64_t frame;  // frames run so far
    double runTime;  // frames × dt: the script's clock, not slowed by the time scale
    std::vector<platform::LogLine> log;
};

/// A part of the report that a subsystem contributes: writes its keys into the snapshot object.
using ReportSection = std::function<void(const SnapshotContext&, platform::JsonWriter&)>;

/// Writes one snapshot object: the engine's own keys, then every registered section.
void WriteSnapshot(const SnapshotContext& context, platform::JsonWriter& json);

/// Sections are registered once at start-up, in the order they appear in a snapshot.
void AddReportSection(std::string name, ReportSection section);

}  // namespace app
