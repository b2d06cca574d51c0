#pragma once
// The font export step of `knprobe export`: a one-thread main queue with the font project manager
// and the proof font manager reading the companion's folders, the application's font export
// routes installed in the run, and what the step did, for the command's output.
#include <memory>
#include <optional>

#include "tools/knprobe/knprobe.hpp"

namespace kn {
struct ExportRunOptions;
struct Proof;
}  // namespace kn

namespace kn::probe {

class ProbeFontExport {
public:
    // For a proof with project-style fonts: the managers read the open projects (so that the
    // proof's check sees them), and its styles of projects other than UFO are registered with the
    // proof font manager, as an open document does.
    explicit ProbeFontExport(const Proof& proof);
    ~ProbeFontExport();
    ProbeFontExport(const ProbeFontExport&) = delete;
    ProbeFontExport& operator=(const ProbeFontExport&) = delete;

    // Installs the routes in the run (nothing for a proof without project-style fonts).
    void install(ExportRunOptions& options);
    // {"binaries": {proof font ID: path|null}, "alert": message|null}; none when the proof has no
    // project-style fonts.
    std::optional<Json> json() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kn::probe
