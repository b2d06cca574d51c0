#pragma once
// A child process that runs as long as it needs: started from an argument vector (no shell), with
// the environment and working folder of this process, standard input on /dev/null and standard
// output and error into one pipe, which a reader thread drains while the child runs (so a child
// with much output never blocks on a full pipe). A stop requested through the token asks the child
// to end (SIGTERM) and kills it 2 s later if it has not.
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kn::process {

struct ChildResult {
    // The exit status when the child ended by itself, or the signal that ended it.
    std::optional<int> exitStatus;
    std::optional<int> signal;
    // Standard output and error as written, interleaved.
    std::string output;
};

// Runs arguments[0] (searched on PATH when it has no "/") until it ends. Throws std::system_error
// when it cannot be started, std::invalid_argument for an empty vector.
ChildResult runChild(const std::vector<std::string>& arguments, std::stop_token stop = {});

}  // namespace kn::process
