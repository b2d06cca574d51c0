/*
 * Reads the file given with --projects and hands its whole text to the shared font project
 * directory, turning read and decoding failures into ProbeError.
 */
#include "tools/knprobe/probe_projects.hpp"

#include <fstream>
#include <sstream>

#include "app/coding/coding.hpp"
#include "app/projects/font_project_directory.hpp"

namespace kn::probe {

void loadProjectsArgument(const Arguments& args) {
    auto path = args.value("--projects");
    // The option is optional: without it the directory is left untouched.
    if (!path) return;
    std::ifstream file(*path, std::ios::binary);
    if (!file) throw ProbeError("cannot read the projects file " + *path);
    std::stringstream text;
    text << file.rdbuf();
    try {
        FontProjectDirectory::shared().loadState(text.str());
    } catch (const DecodingError& error) {
        throw ProbeError(std::string("bad projects file: ") + error.what());
    }
}

}  // namespace kn::probe
