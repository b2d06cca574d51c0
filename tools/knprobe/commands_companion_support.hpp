#pragma once
// What the companion link's knprobe commands share: JSON files decoded into values, work run on a
// one-thread main queue, printed lines kept off standard output.
#include <future>
#include <string>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/tasks/executor.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

// The file's JSON as a T; ProbeError naming the file otherwise.
template <class T>
T decodeJSONFile(const std::string& path) {
    try {
        return sharedJSONDecoder().decode<T>(files::readFile(path));
    } catch (const Error& error) {
        throw ProbeError(path + ": " + error.description());
    } catch (const std::exception& error) {
        throw ProbeError(path + ": " + error.what());
    }
}

// Runs the work on the queue and waits for it; rethrows what it throws.
template <class F>
auto onQueue(Executor& queue, F work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    queue.post([&task] { task(); });
    return result.get();
}

// Console lines and error reports go to standard error; standard output carries the JSON.
inline void printLinesToStandardError() {
    console::setOutput(stderr);
    ErrorReporter::shared().setConsole(stderr);
}

}  // namespace kn::probe
