#pragma once
// The embedded Python interpreter. One interpreter per process, started lazily on the first run()
// and kept until the process ends, on one engine thread that owns it: every piece of work that
// touches Python is posted to that thread and run there with the interpreter lock held, one at a
// time, while the caller waits. Callers must not be the main queue (they would block it).
//
// The configuration is isolated: no environment variable (PYTHONPATH, PYTHONSTARTUP, PYTHONHOME
// ...) is read, there is no user site folder, the current folder and the program's folder are not
// on the path, and site is not imported. The module path is exactly the one given: by default the
// standard library and Debian's package folders (as the build's Python reported them) and the
// stand-ins folder of the installation.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn::python {

// The standard library and package folders of the build's Python, in its order.
const std::vector<std::string>& systemModulePath();
// lib/kerniva/python of the installation: the stand-ins (drawBot and the platform names); empty
// for a program outside an installation's layout.
std::filesystem::path standInsFolder();
// The file of the libpython this process has loaded, or none when it cannot be told.
std::optional<std::string> linkedLibraryPath();

// The interpreter could not be started.
class InterpreterError : public Error {
public:
    explicit InterpreterError(const std::string& message) : Error("InterpreterError", 0, message) {}
};

class Interpreter {
public:
    struct Options {
        // The whole module search path; empty gives systemModulePath() and standInsFolder().
        std::vector<std::string> modulePath;
    };

    // The process's interpreter.
    static Interpreter& shared();

    // Sets the options of the start; false (and nothing changed) once the interpreter has started.
    bool configure(Options options);
    // Whether the interpreter has been started.
    bool hasStarted() const;

    // Runs the work on the engine thread with the interpreter lock held and gives its result;
    // an exception of the work reaches the caller. Called from the engine thread itself (inside
    // other work), it runs at once. Throws InterpreterError when the interpreter cannot start.
    template <class F>
    auto run(F&& work) -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            runJob([&] { work(); });
        } else {
            std::optional<R> result;
            runJob([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

private:
    Interpreter();
    void runJob(const std::function<void()>& job);
    struct State;
    State* state_;  // kept until the process ends, with the engine thread
};

}  // namespace kn::python
