#pragma once
// Both ends of a pipe for a child process's output, closed when the owner ends.
#include <unistd.h>

namespace kn::process {

struct Pipe {
    int fds[2] = {-1, -1};
    int& readEnd() { return fds[0]; }
    int& writeEnd() { return fds[1]; }
    Pipe() = default;
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() { closeBoth(); }
    void closeBoth() {
        for (int& fd : fds) closeEnd(fd);
    }
    static void closeEnd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

}  // namespace kn::process
