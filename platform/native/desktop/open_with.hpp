#pragma once
// Opening files with an application: a chosen application bundle, whose executable is started with
// the files as its arguments, or the desktop's default application for each file (GIO). Programs
// are started from an argument vector, never through a shell, and run detached: in a session of
// their own, with standard input and output on /dev/null, reaped by nobody here.
#include <filesystem>
#include <string>
#include <vector>

namespace kn::desktop {

// Starts the program with the arguments, detached. False (with the reason) when it could not be
// started.
bool launchDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    std::string* problem = nullptr);

// Runs the bundle's "Contents/MacOS/<CFBundleExecutable>" with the files among `files` that exist
// as arguments. Does nothing (false) when none exists or the bundle has no executable.
bool openFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& application,
               std::string* problem = nullptr);

// Opens the file with the desktop's default application for its type (GIO). False with the reason
// when there is none or it cannot be started.
bool openWithDefaultApplication(const std::filesystem::path& file, std::string* problem = nullptr);

}  // namespace kn::desktop
