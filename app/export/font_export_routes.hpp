#pragma once
// The font export process's routes as the application runs them: the compile step through the
// compiler actor, the companion exports by a FontExporter on a worker thread, and the live-export
// wait through the proof font manager. Each route blocks the export's own thread while its work
// runs on the main queue and on workers, so the process must never run on the main queue itself.
#include <memory>
#include <stop_token>

#include "app/export/font_export_process.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class FontcCompilerActor;
class FontProjectManager;
struct ExportRunOptions;

struct FontExportServices {
    Executor* mainQueue = nullptr;           // where the managers live
    FontProjectManager* projects = nullptr;  // the font project manager, used on the main queue
    // The proof font manager whose waitForBinary serves the live-export wait; none: no live binary
    // appears (each wait answers none at once).
    std::shared_ptr<ProofFontManager> fonts;
    // The compiler actor; none: the shared compiler's actor when it has one, else a new one over
    // the installed fontc.
    std::shared_ptr<FontcCompilerActor> compiler;
    Executor* worker = nullptr;  // runs the exporter; none: the shared thread pool
    Clock* exporterClock = nullptr;  // the exporter's ticks; none: the system clock
};

// The three routes over the services; a stop ends the exporter's wait, a snapshot request and the
// live-export waits early.
FontExportRoutes makeFontExportRoutes(const FontExportServices& services, std::stop_token stop = {});

// Whether the binary was written before the source (a file, or a package folder and what it holds)
// was last saved; false when either time cannot be read.
bool isOlderThanSource(const url::Url& binary, const url::Url& source);

// Main queue: why a style awaited from its editor's plug-in got no binary within the timeout
// (seconds), in words that follow "has no font: ".
std::string whyNoLiveExport(const FontProjectManager& projects, const FontProject::Style& style, double timeout);

// The proof font manager's request for a fresh export of a Glyphs style whose live export is older
// than its saved project: the request is built and the style's plug-in followed on the main queue,
// then a FontExporter waits for the answer in a task on the worker (the companion route above);
// the font it answers with, left in the plug-in exports folder for the manager to take, comes back
// on the main queue, or none and why. The answer's text file goes. A cancelled task ends its wait
// at once, deletes what came and calls nothing back. Call it on the main queue, where the managers
// live.
ProofFontManager::EditorExport editorExportOfLiveStyles(const FontExportServices& services);

// Main queue: the proof's project styles divided by the manager's open and other projects and the
// user default "autoUpdateFont" (stored false switches automatic updates off).
FontExportInputs divideProjectStylesOfOpenProjects(const Proof& proof, const FontProjectManager& projects);

// Gives the export run these routes (with the run's stop) and the division above, taken on the
// main queue.
void installFontExportRoutes(ExportRunOptions& options, const FontExportServices& services);

}  // namespace kn
