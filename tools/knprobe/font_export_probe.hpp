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
    // Installs the routes when the proof has project-style fonts; registers its styles of projects
    // other than UFO with the proof font manager, as an open document does.
    ProbeFontExport(const Proof& proof, ExportRunOptions& options);
    ~ProbeFontExport();
    ProbeFontExport(const ProbeFontExport&) = delete;
    ProbeFontExport& operator=(const ProbeFontExport&) = delete;

    // {"binaries": {proof font ID: path|null}, "alert": message|null}; none when the proof has no
    // project-style fonts.
    std::optional<Json> json() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kn::probe
