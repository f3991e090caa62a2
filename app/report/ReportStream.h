#pragma once

#include <cstdio>
#include <string>

#include "app/report/Snapshot.h"

namespace app {

/// The report's JSON array, written a snapshot at a time and flushed after each: a run that is
/// killed keeps every snapshot it wrote, and memory does not grow with their number. Every
/// failure to write (a full disk, a closed standard output) is kept in Error().
class ReportStream {
  public:
    ReportStream() = default;
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;
    ~ReportStream();

    /// "-" writes standard output; an empty path writes nothing (every call succeeds). The file
    /// is created (or emptied) at once. False when it cannot be.
    bool Open(const std::string& path);
    /// Appends one snapshot. False once anything failed to write.
    bool Write(const SnapshotContext& context);
    /// Ends the array and closes the file. False when anything failed to write.
    bool Close();
    /// "PATH: writing the report failed: REASON" (or "cannot write the report"); empty while fine.
    const std::string& Error() const { return error_; }

  private:
    bool Put(const std::string& text);

    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool closed_ = false;
    size_t snapshots_ = 0;
    std::string path_;
    std::string error_;
};

}  // namespace app
