#include "fuzz/fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>

namespace kn::fuzz {

void quietStandardOutput() {
    static const bool done = [] {
        std::fflush(stdout);
        return dup2(STDERR_FILENO, STDOUT_FILENO) >= 0;
    }();
    (void)done;
}

}  // namespace kn::fuzz
