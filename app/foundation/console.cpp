#include "app/foundation/console.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace kn::console {

namespace {
std::atomic<std::FILE*> output{nullptr};

std::mutex sinkMutex;
std::shared_ptr<const LineSink>& installedSink() {
    static std::shared_ptr<const LineSink> sink;
    return sink;
}
}  // namespace

void printLine(std::string_view line) {
    static std::mutex mutex;
    std::string text(line);
    text += '\n';
    {
        std::lock_guard lock(mutex);
        std::FILE* stream = output.load();
        if (!stream) stream = stdout;
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
    }
    std::shared_ptr<const LineSink> sink;
    {
        std::lock_guard sinkLock(sinkMutex);
        sink = installedSink();
    }
    if (!sink) return;
    // A text of several lines is several lines.
    size_t start = 0;
    while (true) {
        const size_t end = line.find('\n', start);
        (*sink)(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

void setOutput(std::FILE* stream) { output.store(stream); }

void setLineSink(LineSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink() = sink ? std::make_shared<const LineSink>(std::move(sink)) : nullptr;
}

}  // namespace kn::console
