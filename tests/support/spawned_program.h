#pragma once
// Starts a program for a test without Qt: standard input from /dev/null, standard output and
// error into files (one file when both paths are equal), optionally in another folder.
//
//   const pid_t child = spawnProgram({"/usr/bin/psql", "-X"}, {.out = log, .err = log});
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::testing {

struct SpawnedOutput {
    std::filesystem::path out;
    std::filesystem::path err;
    bool append = false;             // keep what the files hold; otherwise they start empty
    std::filesystem::path folder {}; // where the program starts; empty: this process's folder
};

// `words` begins with the program: a path, or a name looked up in PATH. Throws when it cannot be
// started.
inline pid_t spawnProgram(std::vector<std::string> words, const SpawnedOutput& output) {
    std::vector<char*> pointers;
    for (auto& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    const int fileFlags = O_WRONLY | O_CREAT | (output.append ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, output.folder.c_str());
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.out.c_str(), fileFlags, 0600);
    if (output.err == output.out) {
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.err.c_str(), fileFlags,
                                         0600);
    }
    pid_t child = -1;
    const int failed =
        posix_spawnp(&child, words.front().c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + words.front());
    }
    return child;
}

} // namespace velmora::testing
