/*
 * Writes a line and its newline to standard output under a lock, so lines from several threads do
 * not mix.
 */
#include "app/typography/console.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace kn::console {

void printLine(std::string_view line) {
    static std::mutex mutex;
    std::string text(line);
    text += '\n';
    std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace kn::console
