// The home folder of the projects' test program.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kn::test {

// One home folder for the whole test program: the editors' plug-in folders are found below it once
// per run, whichever test asks first. The Trash is below it too.
inline const std::filesystem::path& projectsTestHome() {
    namespace fs = std::filesystem;
    static const struct Home {
        fs::path path = fs::temp_directory_path() / ("kn-plugins-home-" + std::to_string(::getpid()));
        Home() {
            fs::remove_all(path);
            fs::create_directories(path);
            ::setenv("HOME", path.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (path / ".local" / "share").c_str(), 1);
        }
        ~Home() { fs::remove_all(path); }
    } home;
    return home.path;
}

}  // namespace kn::test
