// knprobe commands of the font compiler: fontc-arguments, compile.
#include <thread>

#include "app/fontc/fontc_compiler_actor.hpp"
#include "app/fontc/fontc_job.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/font_project_directory.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Both a missing option and text that does not parse end in ProbeError, so callers can use the
// returned Uuid unchecked.
Uuid projectArgument(const Arguments& args) {
    const auto text = args.value("--project-id");
    if (!text) throw ProbeError("--project-id is required");
    const auto id = Uuid::fromString(*text);
    if (!id) throw ProbeError("--project-id is no UUID: " + *text);
    return *id;
}

// The style ID is passed on as given; its absence is the one thing refused here.
std::string styleArgument(const Arguments& args) {
    const auto style = args.value("--style-id");
    if (!style) throw ProbeError("--style-id is required");
    return *style;
}

int fontcArguments(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--filter", "--extra", "--project-id", "--style-id"}, {"--keep-names", "--skip-features"});
    const std::string& source = args.positional(1, 1)[0];
    // A missing --filter stays an empty optional, whereas --extra may be repeated and its values
    // arrive as a list.
    FontcExportOptions options{args.flag("--keep-names"), args.flag("--skip-features"), args.value("--filter"),
                               args.values("--extra")};
    const auto job = *FontcJob::make(FontcCompileRequest{
        FontSourceIdentity::projectStyle(projectArgument(args), styleArgument(args)), url::fromUserPath(source), options});
    Json arguments = Json::array();
    for (const auto& argument : job.arguments()) arguments.push_back(argument);
    printJson(Json{{"arguments", arguments}, {"buildDir", url::plainPath(job.buildDir)}, {"liveBinary", url::plainPath(job.liveBinaryURL)}});
    return 0;
}

// Compiles the sources at the same time from one thread per source, all through a single actor,
// and prints one result per source.
int compile(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--slots", "--project-file", "--project-id", "--style-id"});
    const auto& sources = args.positional(1);
    const Uuid project = projectArgument(args);
    const std::string style = styleArgument(args);
    const double slots = args.number("--slots", FontcCompilerActor::defaultSlotCount());
    // The cast drops the fraction, so 2.5 becomes 2, differs and is refused, while 0 passes and
    // goes to the actor.
    if (slots < 0 || slots != static_cast<int>(slots)) throw ProbeError("--slots must be a whole number");
    // Done before the actor exists, so console lines do not mix with the JSON on standard output.
    console::setOutput(stderr);
    // The project enters the shared directory before the first compile starts, with just its ID
    // and file URL filled in.
    if (const auto file = args.value("--project-file")) {
        FontProject known;
        known.id = project;
        known.fileURL = url::fromUserPath(*file);
        FontProjectDirectory::shared().appendOtherProject(known);
    }
    FontcCompilerActor actor(fontcExecutable(), static_cast<int>(slots));
    // Sized up front so that each thread writes its own element without a lock and nothing is
    // reallocated. The printed order is that of the sources, whichever compile ends first.
    std::vector<Json> results(sources.size());
    std::vector<std::thread> callers;
    for (size_t index = 0; index < sources.size(); ++index) {
        // The index is copied because the loop goes on changing it; everything else is captured by
        // reference and must outlive the joins below.
        callers.emplace_back([&, index] {
            const FontcCompileRequest request{FontSourceIdentity::projectStyle(project, style), url::fromUserPath(sources[index]), {}};
            // An exception leaving a thread's function would end the process, so a failed compile
            // becomes an entry with "error" in place of "binary".
            try {
                results[index] = Json{{"source", sources[index]}, {"binary", url::plainPath(actor.compile(request))}};
            } catch (const std::exception& error) {
                results[index] = Json{{"source", sources[index]}, {"error", error.what()}};
            }
        });
    }
    // Results may be read, and the actor and the captured locals destroyed, only after the last
    // thread has ended.
    for (auto& caller : callers) caller.join();
    printJson(Json(results));
    // Zero is returned even when some sources failed; the error entries in the JSON tell which.
    return 0;
}

const Registrar argumentsCommand{
    {"fontc-arguments",
     "fontc-arguments [--keep-names] [--skip-features] [--filter F] [--extra A]... --project-id U --style-id S SOURCE",
     "the fontc command line of a project style's compile, its build folder and live binary", fontcArguments}};
const Registrar compileCommand{
    {"compile", "compile [--slots N] [--project-file P] --project-id U --style-id S SOURCE...",
     "compiles the sources of one project style together through the compiler actor", compile}};

}  // namespace

}  // namespace kn::probe
