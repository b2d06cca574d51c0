/*
 * Redirects output at the descriptor level, so C library writes are caught too, and reads whole
 * files.
 */
#include "fuzz/fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kn::fuzz {

void quietStandardOutput() {
    static const bool done = [] {
        // Text already buffered must leave before the descriptor changes.
        std::fflush(stdout);
        return dup2(STDERR_FILENO, STDOUT_FILENO) >= 0;
    }();
    (void)done;
}

std::vector<uint8_t> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kn::fuzz
