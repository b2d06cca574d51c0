// drawBot in an embedded interpreter, as the application runs the proof engine: the stand-ins folder
// on the module path, the core loaded into a process that embeds Python.
#include <gtest/gtest.h>
#include <pybind11/embed.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace py = pybind11;

TEST(EmbeddedDrawBot, importsDrawsAndSaves) {
#if defined(__SANITIZE_ADDRESS__)
    // The interpreter keeps memory on purpose until the process ends.
    __lsan_disable();
#endif
    const auto output =
        std::filesystem::temp_directory_path() / ("kn-embedded-drawbot-" + std::to_string(::getpid()) + ".pdf");
    std::filesystem::remove(output);
    {
        py::scoped_interpreter interpreter;
        py::module_::import("sys").attr("path").attr("insert")(0, KN_STANDINS_DIR);
        const auto drawBot = py::module_::import("drawBot");
        EXPECT_EQ(py::str(py::module_::import("sys").attr("version_info").attr("minor")).cast<std::string>(), "11");
        const std::string core = py::str(drawBot.attr("_core").attr("__file__"));
        EXPECT_EQ(core.rfind(KN_STANDINS_DIR, 0), 0u) << core;
        py::exec(R"(
from drawBot import *
newDrawing()
newPage(200, 100)
fill(1, 0, 0)
rect(10, 10, 50, 50)
font("DejaVu Sans", 12)
assert abs(fontAscender() - 12 * 1901 / 2048) < 1e-9
)");
        drawBot.attr("saveImage")(output.string());
        drawBot.attr("endDrawing")();
    }
    std::ifstream in(output, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    std::filesystem::remove(output);
}
