#include "app/foundation/console.hpp"

#include <atomic>
#include <mutex>
#include <string>

namespace kn::console {

namespace {
std::atomic<std::FILE*> output{nullptr};
}  // namespace

void printLine(std::string_view line) {
    static std::mutex mutex;
    std::string text(line);
    text += '\n';
    std::lock_guard lock(mutex);
    std::FILE* stream = output.load();
    if (!stream) stream = stdout;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void setOutput(std::FILE* stream) { output.store(stream); }

}  // namespace kn::console
