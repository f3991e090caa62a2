#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

/// Runs the game's binary with these arguments (no shell), waits, and collects its output.
RunResult RunGame(const std::vector<std::string>& args);

/// A file in a fresh temporary folder, removed with the folder at exit of the test binary.
std::string TempFile(const std::string& name, const std::string& contents);

}  // namespace testing_support
