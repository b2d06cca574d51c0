/*
 * Writes a line and its break as one block under a mutex, then hands the line to an optional sink.
 * Stream and sink can be replaced while other threads print.
 */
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
        // The sink is copied under the lock but called outside it, so it may call setLineSink
        // without deadlock, and calls from several threads can overlap.
        std::lock_guard sinkLock(sinkMutex);
        sink = installedSink();
    }
    if (sink) (*sink)(line);
}

void setOutput(std::FILE* stream) { output.store(stream); }

void setLineSink(LineSink sink) {
    std::lock_guard lock(sinkMutex);
    installedSink() = sink ? std::make_shared<const LineSink>(std::move(sink)) : nullptr;
}

}  // namespace kn::console
