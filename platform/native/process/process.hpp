#pragma once
// Running a helper program: an argument vector handed straight to the program (no shell, so no
// argument is ever interpreted), its standard output and standard error collected, and a time
// limit after which the program is killed.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kn::process {

struct Result {
    // The exit status when the program ended by itself; none when it was killed by a signal,
    // stopped at the time limit or could not be started.
    std::optional<int> exitCode;
    bool timedOut = false;
    // Whether the program could be started at all (false: not found, not executable).
    bool started = false;
    std::string standardOutput;
    std::string standardError;

    bool succeeded() const { return exitCode && *exitCode == 0; }
};

struct Options {
    std::chrono::milliseconds timeLimit{10'000};
    // Collected output beyond this many bytes (per stream) is read and dropped.
    std::size_t maxOutputBytes = 256u * 1024u * 1024u;
};

// Runs arguments[0] (searched on PATH when it has no "/") with the arguments; standard input is
// /dev/null. Never throws for a program that fails; throws std::invalid_argument for an empty
// vector.
Result run(const std::vector<std::string>& arguments, const Options& options = {});

}  // namespace kn::process
