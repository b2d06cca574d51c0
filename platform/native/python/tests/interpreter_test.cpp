// The embedded interpreter: isolated from the environment, one engine thread, errors that reach
// the caller.
#include <gtest/gtest.h>
#include <pybind11/embed.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/native/python/interpreter.hpp"

namespace py = pybind11;
namespace fs = std::filesystem;

namespace {

// A package that would make the engine believe it runs in a font editor, reachable through the
// environment and the current folder, set up before the interpreter starts.
const fs::path& planted() {
    // The static's initialiser runs once, so the first call sets up folder and environment and
    // later calls just return the path.
    static const fs::path folder = [] {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        auto dir = fs::temp_directory_path() / ("kn-python-env-" + std::to_string(::getpid()));
        fs::create_directories(dir / "mojo");
        // The stream is a temporary, so the file is flushed and closed when the statement ends.
        std::ofstream(dir / "mojo" / "__init__.py") << "PLANTED = True\n";
        std::ofstream(dir / "startup.py") << "import builtins\nbuiltins.KN_STARTUP_RAN = True\n";
        ::setenv("PYTHONPATH", dir.c_str(), 1);
        ::setenv("PYTHONSTARTUP", (dir / "startup.py").c_str(), 1);
        ::setenv("PYTHONHOME", "/nowhere", 1);
        ::setenv("PYTHONUSERBASE", dir.c_str(), 1);
        // The error-code form does not throw; an exception during static initialisation would end
        // the program before a test ran.
        std::error_code ignored;
        fs::current_path(dir, ignored);
        return dir;
    }();
    return folder;
}
// Initialised before the tests run, and so before a test here can start the interpreter, which has
// to find the planted environment already in place.
const fs::path& plantedFolder = planted();

kn::python::Interpreter& interpreter() { return kn::python::Interpreter::shared(); }

}  // namespace

TEST(Interpreter, moduleSearchPathIsExactlyTheSystemPathAndTheStandIns) {
    const auto path = interpreter().run([] {
        std::vector<std::string> entries;
        for (const auto& entry : py::module_::import("sys").attr("path")) entries.push_back(py::str(entry));
        return entries;
    });
    auto expected = kn::python::systemModulePath();
    expected.push_back(kn::python::standInsFolder().string());
    EXPECT_EQ(path, expected);
    EXPECT_TRUE(std::find(expected.begin(), expected.end(), "/usr/lib/python3/dist-packages") != expected.end());
    EXPECT_EQ(kn::python::standInsFolder().filename(), "python");
}

TEST(Interpreter, environmentAndCurrentFolderDoNotReachIt) {
    ASSERT_FALSE(plantedFolder.empty());
    const auto facts = interpreter().run([] {
        py::dict scope;
        py::exec(R"(
import sys, builtins
try:
    import mojo
    found = True
except ImportError:
    found = False
flags = (sys.flags.isolated, sys.flags.ignore_environment, sys.flags.no_user_site, 'site' in sys.modules)
startup = getattr(builtins, 'KN_STARTUP_RAN', False)
)", scope);
        // The results become plain C++ values inside the work, so no Python object is left to be
        // used on the test's thread.
        return std::tuple{scope["found"].cast<bool>(), py::str(scope["flags"]).cast<std::string>(),
                          scope["startup"].cast<bool>()};
    });
    EXPECT_FALSE(std::get<0>(facts)) << "mojo came in from the environment or the current folder";
    // This is Python's text of the tuple: three flags set to 1, and False because 'site' is not
    // among the loaded modules.
    EXPECT_EQ(std::get<1>(facts), "(1, 1, 1, False)");
    EXPECT_FALSE(std::get<2>(facts));
}

TEST(Interpreter, everyRunIsOnTheOneEngineThreadAndIsReentrant) {
    auto ident = [] { return py::module_::import("threading").attr("get_ident")().cast<unsigned long>(); };
    const auto first = interpreter().run(ident);
    // Python's thread identifiers are never 0, so the comparison fails if the other thread stores
    // nothing.
    unsigned long fromOtherThread = 0;
    std::thread other([&] { fromOtherThread = interpreter().run(ident); });
    other.join();
    EXPECT_EQ(first, fromOtherThread);
    // The inner run starts on the engine thread itself; queueing it and waiting would make that
    // thread wait for itself.
    const auto nested = interpreter().run([&] { return interpreter().run(ident); });
    EXPECT_EQ(nested, first);
    EXPECT_TRUE(interpreter().hasStarted());
    // Configuring is refused once the interpreter has started, which the runs above have made
    // certain.
    EXPECT_FALSE(interpreter().configure({}));
}

TEST(Interpreter, errorsOfTheWorkReachTheCaller) {
    EXPECT_THROW(interpreter().run([] { py::module_::import("no_such_module_anywhere"); }), py::error_already_set);
    EXPECT_THROW(interpreter().run([]() -> int { throw std::runtime_error("work failed"); }), std::runtime_error);
    // A normal run afterwards shows that neither exception left the interpreter unusable.
    EXPECT_EQ(interpreter().run([] { return py::eval("6 * 7").cast<int>(); }), 42);
}

TEST(Interpreter, textsCrossAsUtf8WhateverTheLocale) {
    // The test program never sets a locale: under "C" the streams would otherwise be ASCII, and
    // printing the name "Bild kaputt ü" would raise.
    const auto facts = interpreter().run([] {
        py::dict scope;
        py::exec(R"(
import sys
encodings = (sys.stdout.encoding, sys.stderr.encoding, sys.getfilesystemencoding(), sys.flags.utf8_mode)
print("Bild kaputt \u00fc: Something went wrong while generating this section.")
print("half a pair \ud800 is printed escaped")
)", scope);
        return py::str(scope["encodings"]).cast<std::string>();
    });
    EXPECT_EQ(facts, "('utf-8', 'utf-8', 'utf-8', 1)");
}

TEST(Interpreter, linkedLibraryIsDebiansLibpython) {
    const auto library = kn::python::linkedLibraryPath();
    // ASSERT ends the test when there is no path, because the lines below dereference it.
    ASSERT_TRUE(library);
    EXPECT_NE(library->find("libpython3.11"), std::string::npos) << *library;
    EXPECT_TRUE(fs::exists(*library));
}
