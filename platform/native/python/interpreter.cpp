#include "platform/native/python/interpreter.hpp"

#include <dlfcn.h>
#include <pybind11/embed.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/native/core/installation.hpp"

namespace py = pybind11;

namespace kn::python {

const std::vector<std::string>& systemModulePath() {
    static const std::vector<std::string> path{
#include "system_module_path.inc"
    };
    return path;
}

std::filesystem::path standInsFolder() {
    if (const auto library = installation::libraryFolder()) return *library / "python";
    // A program outside an installation's layout (a test copied elsewhere) finds nothing of its own.
    return {};
}

std::optional<std::string> linkedLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Py_IsInitialized), &info) == 0 || info.dli_fname == nullptr) {
        return std::nullopt;
    }
    std::error_code error;
    const auto path = std::filesystem::canonical(info.dli_fname, error);
    if (error || path.filename().string().rfind("libpython", 0) != 0) return std::nullopt;
    return path.string();
}

namespace {

struct Pending {
    const std::function<void()>* job = nullptr;
    std::exception_ptr error;
    bool done = false;
};

// Starts the interpreter on the calling thread; the message of a failure, else none.
std::optional<std::string> startInterpreter(const std::vector<std::string>& modulePath) {
    // Texts cross into and out of the interpreter as UTF-8 whatever the process's locale: standard
    // streams, file names and files opened without an encoding (Python's UTF-8 mode).
    PyPreConfig preconfig;
    PyPreConfig_InitIsolatedConfig(&preconfig);
    preconfig.utf8_mode = 1;
    if (const PyStatus status = Py_PreInitialize(&preconfig); PyStatus_Exception(status)) {
        return std::string(status.err_msg ? status.err_msg : "cannot prepare the interpreter");
    }
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0;
    config.buffered_stdio = 0;  // lines of the engine show at once, between the application's own
    // A text that UTF-8 cannot hold (half of a surrogate pair) is printed escaped: printing never
    // fails the engine's work.
    if (const PyStatus status = PyConfig_SetString(&config, &config.stdio_errors, L"backslashreplace");
        PyStatus_Exception(status)) {
        PyConfig_Clear(&config);
        return std::string(status.err_msg ? status.err_msg : "cannot set the standard streams");
    }
    config.module_search_paths_set = 1;
    for (const auto& entry : modulePath) {
        wchar_t* wide = Py_DecodeLocale(entry.c_str(), nullptr);
        if (wide == nullptr) continue;
        const PyStatus status = PyWideStringList_Append(&config.module_search_paths, wide);
        PyMem_RawFree(wide);
        if (PyStatus_Exception(status)) {
            PyConfig_Clear(&config);
            return std::string(status.err_msg ? status.err_msg : "cannot set the module path");
        }
    }
    try {
        py::initialize_interpreter(&config, 0, nullptr, false);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    // The engine thread holds the lock only while it runs work.
    PyEval_SaveThread();
    return std::nullopt;
}

}  // namespace

struct Interpreter::State {
    std::mutex mutex;
    std::condition_variable jobsChanged;
    std::condition_variable jobDone;
    std::deque<Pending*> jobs;
    Options options;
    bool launched = false;
    std::thread::id engineThread;

    void loop() {
        std::optional<std::string> startError;
        {
            std::unique_lock lock(mutex);
            auto path = options.modulePath;
            if (path.empty()) {
                path = systemModulePath();
                if (const auto standIns = standInsFolder(); !standIns.empty()) path.push_back(standIns.string());
            }
            lock.unlock();
            startError = startInterpreter(path);
        }
        for (;;) {
            Pending* pending = nullptr;
            {
                std::unique_lock lock(mutex);
                jobsChanged.wait(lock, [&] { return !jobs.empty(); });
                pending = jobs.front();
                jobs.pop_front();
            }
            std::exception_ptr error;
            if (startError) {
                error = std::make_exception_ptr(InterpreterError("The Python interpreter could not start: " + *startError));
            } else {
                py::gil_scoped_acquire gil;
                try {
                    (*pending->job)();
                } catch (...) {
                    error = std::current_exception();
                }
            }
            {
                std::lock_guard lock(mutex);
                pending->error = error;
                pending->done = true;
            }
            jobDone.notify_all();
        }
    }
};

Interpreter::Interpreter() : state_(new State) {}

Interpreter& Interpreter::shared() {
    // Never destroyed: the engine thread and the interpreter live until the process ends.
    static Interpreter* interpreter = new Interpreter;
    return *interpreter;
}

bool Interpreter::configure(Options options) {
    std::lock_guard lock(state_->mutex);
    if (state_->launched) return false;
    state_->options = std::move(options);
    return true;
}

bool Interpreter::hasStarted() const {
    std::lock_guard lock(state_->mutex);
    return state_->launched;
}

void Interpreter::runJob(const std::function<void()>& job) {
    Pending pending;
    pending.job = &job;
    {
        std::unique_lock lock(state_->mutex);
        if (state_->launched && std::this_thread::get_id() == state_->engineThread) {
            lock.unlock();
            job();
            return;
        }
        if (!state_->launched) {
            std::thread engine([state = state_] { state->loop(); });
            state_->engineThread = engine.get_id();
            state_->launched = true;
            engine.detach();
        }
        state_->jobs.push_back(&pending);
    }
    state_->jobsChanged.notify_one();
    std::unique_lock lock(state_->mutex);
    state_->jobDone.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

}  // namespace kn::python
