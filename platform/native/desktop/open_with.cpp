/*
 * Starts programs detached from this process and opens files with a chosen bundle or with the
 * default application. openFiles turns files and a bundle into an executable and its arguments,
 * notes the handoff and passes them to launchDetached, which forks twice and learns through a pipe
 * whether exec worked. openWithDefaultApplication takes a separate path and leaves the launch to
 * GIO.
 */
#include "platform/native/desktop/open_with.hpp"

#include "platform/native/desktop/problem_text.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/native/desktop/application_bundles.hpp"
#include "platform/native/desktop/handoff.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/filesystem/gio_library.hpp"

namespace kn::desktop {

namespace fs = std::filesystem;

namespace {

using detail::setProblem;

// Writes the whole buffer, retrying after signals; async-signal-safe.
void writeAll(int fd, const void* data, size_t size) {
    // A write may take only part of the buffer, so the position advances by what was accepted. Any
    // error other than an interruption ends the attempt silently, as the child has nowhere else to
    // report it.
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        at += written;
        size -= static_cast<size_t>(written);
    }
}

}  // namespace

bool launchDetached(const fs::path& program, const std::vector<std::string>& arguments, std::string* problem) {
    // Everything the children need is prepared before forking: after fork() only async-signal-safe
    // calls are made.
    const std::string path = program.string();
    std::vector<std::string> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(path);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of storage, so storage must not change from here until exec.
    // The program's path is argv[0], and execv needs the closing null.
    for (auto& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Carries the errno of a failed exec. Both ends close on exec, so a successful start shows up
    // in the parent as end of file with no bytes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        setProblem(problem, std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        // errno is saved first because the close calls may overwrite it.
        const int error = errno;
        close(report[0]);
        close(report[1]);
        setProblem(problem, std::strerror(error));
        return false;
    }
    if (child == 0) {
        // The intermediate child: a new session, then the program in a grandchild, so that the
        // program is nobody's child here and never becomes a zombie of this process.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        // The intermediate child exits at once, which lets the parent's waitpid return quickly.
        // Exit code 1 is the only sign of a failed second fork, since nothing is written to the
        // pipe then.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // Only the error report survives besides the three standard streams (it closes on exec).
        if (report[1] != 3) {
            dup3(report[1], 3, O_CLOEXEC);
        }
        syscall(SYS_close_range, 4u, ~0u, 0u);
        execv(path.c_str(), argv.data());
        const int error = errno;
        writeAll(3, &error, sizeof error);
        _exit(127);
    }
    // The parent's own write end must be closed, or the read below would never see end of file
    // after a successful exec.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // Blocks until the grandchild has either replaced itself by exec or reported an error.
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        setProblem(problem, program.string() + ": " + std::strerror(error));
        return false;
    }
    // Reached when no errno arrived: this catches the failed second fork, which would otherwise
    // look like a successful start.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        setProblem(problem, "could not start " + program.string());
        return false;
    }
    return true;
}

// Missing files are dropped silently as long as one remains. The handoff is noted only after files
// and executable are found, so those two failures leave no note, and it lists the absolute paths
// actually passed on.
bool openFiles(const std::vector<fs::path>& files, const fs::path& application, std::string* problem) {
    std::vector<std::string> arguments;
    for (const auto& file : files) {
        if (paths::fileExists(file)) arguments.push_back(fs::absolute(file).string());
    }
    if (arguments.empty()) {
        setProblem(problem, "no file to open");
        return false;
    }
    const auto executable = bundleExecutable(application);
    if (!executable) {
        setProblem(problem, application.string() + " names no executable");
        return false;
    }
    std::vector<fs::path> opened(arguments.begin(), arguments.end());
    if (!noteHandoff({.kind = Handoff::Kind::openWith, .target = application.string(), .files = opened})) return true;
    return launchDetached(*executable, arguments, problem);
}

bool openWithDefaultApplication(const fs::path& file, std::string* problem) {
    const gio::Library* gio = gio::library();
    if (gio == nullptr) {
        setProblem(problem, gio::unavailableText);
        return false;
    }
    // GIO is given a URI, so the path is made absolute and converted first. The GFile can go once
    // the URI text exists, but that text must last until the launch returns.
    GFile* location = gio->fileNewForPath(fs::absolute(file).c_str());
    gchar* uri = gio->fileGetUri(location);
    gio->objectUnref(location);
    GError* error = nullptr;
    const bool opened = gio->appInfoLaunchDefaultForUri(uri, nullptr, &error);
    g_free(uri);
    if (!opened) {
        setProblem(problem, error ? error->message : "no application");
        if (error) g_error_free(error);
    }
    return opened;
}

}  // namespace kn::desktop
