#pragma once
// The compile step of an export: for each project style, the saved project file, or for a project
// with unsaved changes a UFO snapshot from its editor (unless the live binary was compiled from the
// project's still-fresh snapshot), then every compile at once through the compiler actor. What it
// needs of the font project manager is copied on the main queue first (takeCompileInputs); the
// step itself runs off the main queue on those values.
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/fonts/font_identities.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/font_project.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

class FontcCompilerActor;
class FontProjectManager;

struct ProjectStyleCompileInput {
    FontProject::Style style;
    // The style's project as the manager has it open, else among its other projects.
    std::optional<FontProject> openProject;
    std::optional<FontProject> otherProject;
    // The plug-in that can write a snapshot of the project, or the description of why none can.
    std::optional<ActiveCompanionPlugin> plugin;
    std::string pluginError;
};

// Main queue: value copies of what the step reads of the manager.
std::vector<ProjectStyleCompileInput> takeCompileInputs(const FontProjectManager& manager,
                                                        const std::vector<FontProject::Style>& styles);

struct ProjectStyleCompiles {
    std::unordered_map<FontSourceIdentity, url::Url> binaries;
    // The styles as passed in, with the description of their error: first those that could not be
    // prepared (in style order), then the failed compiles (in the order they ended).
    std::vector<std::pair<FontProject::Style, std::string>> failures;
};

struct ProjectStyleCompileServices {
    // Asks the plug-in for a snapshot of the style's project (requestTemporaryUFOSnapshot).
    std::function<url::Url(const FontProject::Style&, const ActiveCompanionPlugin&)> requestSnapshot;
    // Told once per binary URL that a compile of this run rewrote, one after another: the proof font
    // manager's clearCachedDataForRecompiledBinaryAt, called on the main queue.
    std::function<void(const url::Url&)> recompiled;
};

// "Couldn’t locate the font project file to compile."
struct ProjectFileUnavailable : Error {
    ProjectFileUnavailable() : Error("ProofExporter.FontcExportError", 0, "Couldn\u2019t locate the font project file to compile.") {}
};

// The project's fresh snapshot, when its request ID is an upper-case UUID (anything else would
// name another path).
std::optional<url::Url> freshSnapshotURL(const FontProject& project);

// The compiler actor over the fontc found by fontcExecutable(), with the default slots.
std::shared_ptr<FontcCompilerActor> makeFontcCompilerActor();

ProjectStyleCompiles compileProjectStyles(const std::vector<ProjectStyleCompileInput>& inputs, FontcCompilerActor& actor,
                                          const ProjectStyleCompileServices& services);

}  // namespace kn
