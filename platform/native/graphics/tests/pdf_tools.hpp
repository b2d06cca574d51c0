#pragma once
// Runs poppler-utils on files the tests write: text, fonts and pixels of a PDF as the world sees them.
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kn::test {

// Standard output of a program run with an argument vector; throws when it does not exit with 0.
inline std::string runTool(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1 /* O_WRONLY */, 0);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0) output.append(buffer.data(), static_cast<size_t>(n));
    close(pipeEnds[0]);
    if (status != 0) throw std::runtime_error("cannot start " + arguments[0]);
    int exitStatus = 0;
    waitpid(pid, &exitStatus, 0);
    if (!WIFEXITED(exitStatus) || WEXITSTATUS(exitStatus) != 0) throw std::runtime_error(arguments[0] + " failed");
    return output;
}

// The first page of a PDF rendered by pdftoppm at `dpi`, as a PPM image's pixels.
struct PpmImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline PpmImage renderPdfPage(const std::filesystem::path& pdf, int page, int dpi) {
    const std::string data = runTool({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                                      std::to_string(page), pdf.string()});
    PpmImage image;
    int maximum = 0;
    int consumed = 0;
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maximum, &consumed) != 3)
        throw std::runtime_error("not a PPM image");
    const size_t start = static_cast<size_t>(consumed) + 1;
    image.rgb.assign(data.begin() + static_cast<long>(start), data.end());
    if (image.rgb.size() < static_cast<size_t>(image.width) * image.height * 3) throw std::runtime_error("short PPM");
    return image;
}

}  // namespace kn::test
