/*
 * Streams snapshots as one JSON array: Open picks the target, Write appends an element with its
 * separator, and Close ends the array. Output goes through Put, which keeps the first failure and
 * refuses to write after it.
 */
#include "app/report/ReportStream.h"

#include <cerrno>
#include <cstring>

#include "platform/json/JsonWriter.h"

namespace app {

ReportStream::~ReportStream() {
    if (ownsFile_ && file_) std::fclose(file_);
}

bool ReportStream::Open(const std::string& path) {
    path_ = path;
    if (path.empty()) return true;
    if (path == "-") {
        file_ = stdout;
    } else {
        file_ = std::fopen(path.c_str(), "wb");
        ownsFile_ = true;
        if (!file_) {
            error_ = path + ": cannot write the report: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool ReportStream::Write(const SnapshotContext& context) {
    if (!file_) return error_.empty();
    platform::JsonWriter json(/*pretty=*/true);
    WriteSnapshot(context, json);
    // Laid out as one pretty array of snapshots: each snapshot one level in.
    std::string text = snapshots_++ == 0 ? "[\n  " : ",\n  ";
    for (const char c : json.Str()) {
        text += c;
        // A JSON string cannot hold a raw line break, so a '\n' here is layout and can be indented
        // without changing a value.
        if (c == '\n') text += "  ";
    }
    return Put(text);
}

bool ReportStream::Close() {
    if (!file_ || closed_) return error_.empty();
    closed_ = true;
    // With no snapshots the opening bracket was never written, so the whole empty array goes out
    // here.
    Put(snapshots_ == 0 ? "[]\n" : "\n]\n");
    if (ownsFile_) {
        const bool closedWell = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closedWell && error_.empty())
            error_ = path_ + ": writing the report failed: " + std::strerror(errno);
    }
    return error_.empty();
}

bool ReportStream::Put(const std::string& text) {
    if (!error_.empty()) return false;
    // Cleared so that an older error is not reported as the reason; EIO stands in when the failure
    // sets none.
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    if (!written) {
        const int error = errno != 0 ? errno : EIO;
        error_ = (path_ == "-" ? std::string("standard output") : path_) +
                 ": writing the report failed: " + std::strerror(error);
    }
    return written;
}

}  // namespace app
