/*
 * Pairs each output path of a run with each input path and returns a message for the first pair
 * that leads to one file. Unset paths are empty and take no part; a report sent to standard output
 * is given an empty path for the same reason.
 */
#include "app/runner/FileClash.h"

#include <array>
#include <filesystem>

namespace app {
namespace {

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // equivalent() needs files that exist; it sees through links, which comparing the spelling of
    // two paths cannot do.
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    // One of them is still to be made: the same name would make them one file.
    const fs::path left = fs::weakly_canonical(a, error);
    // When a path cannot be resolved, the plain spelling decides, so a file system error still
    // yields an answer.
    if (error) return a == b;
    const fs::path right = fs::weakly_canonical(b, error);
    return error ? a == b : left == right;
}

}  // namespace

std::string OutputOverwritingInput(const Options& options) {
    struct Named {
        const char* option;
        const char* what;
        std::string path;
    };
    const std::array outputs = {
        Named{"--report", "the report",
              options.reportPath == "-" ? std::string() : options.reportPath},
        Named{"--screenshot", "the screenshot", options.screenshotPath},
    };
    const std::array inputs = {
        Named{"--prefs", "", options.prefsPath},
        Named{"--script", "", options.scriptPath},
    };
    for (const Named& output : outputs)
        for (const Named& input : inputs)
            if (!output.path.empty() && !input.path.empty() && SameFile(output.path, input.path))
                return std::string(output.option) + ": '" + output.path + "' is the file of " +
                       input.option + "; " + output.what + " would overwrite it";
    return {};
}

}  // namespace app
