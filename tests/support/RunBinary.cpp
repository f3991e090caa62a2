/*
 * Starts the game as a child process, sends its output to files and reads them back when it has
 * ended. RunGame and TempFile share one temporary folder, made on first use.
 */
#include "support/RunBinary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::filesystem::path& TempDir() {
    static const std::filesystem::path dir = [] {
        // mkdtemp writes the final name over the X's, so it needs a string it may change. The
        // static runs this once per process.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "snake-test-XXXXXX").string();
        std::filesystem::path made = mkdtemp(pattern.data());
        return made;
    }();
    return dir;
}

}  // namespace

std::string TempFile(const std::string& name, const std::string& contents) {
    const auto path = TempDir() / name;
    // The stream is a temporary that closes at the end of this statement, so the contents are
    // written before the path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

RunResult RunGame(const std::vector<std::string>& args) {
    static int counter = 0;
    const std::string base = (TempDir() / ("run" + std::to_string(++counter))).string();
    const std::string outPath = base + ".out", errPath = base + ".err";

    std::vector<std::string> argv{SNAKE_ARENA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of `argv`, which must stay unchanged until the spawn.
    // The list ends with a null.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child finds its input at an end at once. Output goes to files because a full pipe would
    // block the child while the parent waits.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    RunResult result;
    // If the spawn fails, the exit code stays -1.
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal is reported as a shell does it: signal 9 gives 137.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

}  // namespace testing_support
