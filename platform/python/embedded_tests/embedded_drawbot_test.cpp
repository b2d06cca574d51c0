// drawBot in an embedded interpreter, as the application runs the proof engine: the stand-ins folder
// on the module path, the core loaded into a process that embeds Python and links the platform
// library itself, so that the program and the core share one copy of it.
#include <gtest/gtest.h>
#include <pybind11/embed.h>
#include <pybind11/stl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/font_internals.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/pdf/drawn_pdf_pages.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace py = pybind11;

namespace {

// drawBot, imported into the one interpreter of the test program, which lives until the program
// ends, as the application's does (the core keeps module state for the life of the process).
py::module_ drawBot() {
    static const bool started = [] {
#if defined(__SANITIZE_ADDRESS__)
        // The interpreter keeps memory on purpose until the process ends.
        __lsan_disable();
#endif
        py::initialize_interpreter();
        py::module_::import("sys").attr("path").attr("insert")(0, KN_STANDINS_DIR);
        return true;
    }();
    (void)started;
    return py::module_::import("drawBot");
}

std::filesystem::path temporaryFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kn-embedded-" + name + "-" + std::to_string(::getpid()) + ".pdf");
}

// A PDF of blank pages of those sizes, as the program writes one.
void writeBlankPdf(const std::filesystem::path& file, const std::vector<kn::Size>& pages) {
    kn::PdfDocument document(file);
    for (const kn::Size page : pages) document.beginPage(page);
    document.close();
}

}  // namespace

TEST(EmbeddedDrawBot, importsDrawsAndSaves) {
    const auto output = temporaryFile("drawbot");
    std::filesystem::remove(output);
    const auto module = drawBot();
    EXPECT_EQ(py::str(py::module_::import("sys").attr("version_info").attr("minor")).cast<std::string>(), "11");
    const std::string core = py::str(module.attr("_core").attr("__file__"));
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
    module.attr("saveImage")(output.string());
    module.attr("endDrawing")();
    std::ifstream in(output, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    std::filesystem::remove(output);
}

// The program's registry of the PDFs it draws again itself is the core's: a page the core places
// is drawn by the program's painter, called directly; a painter that fails after it started drawing
// fails the drawing, and the page is not drawn a second time from the file.
TEST(EmbeddedDrawBot, aPdfTheProgramWroteIsDrawnByTheProgramsPainter) {
    const auto written = temporaryFile("written"), output = temporaryFile("placed");
    writeBlankPdf(written, {{100, 100}});
    int calls = 0;
    bool fail = false;
    const auto registration =
        kn::drawn_pdf_pages::add(written, [&](int page, kn::drawn_pdf_pages::PageCanvas& canvas) {
            ++calls;
            if (page != 0) return false;
            canvas.begin().fillRect({0, 0, 40, 40});
            if (fail) throw std::runtime_error("the grid is gone");
            return true;
        });
    ASSERT_TRUE(registration);
    const auto module = drawBot();
    const py::dict names;
    names["written"] = written.string();
    names["output"] = output.string();
    py::exec(R"(
import drawBot
drawBot.newDrawing()
drawBot.newPage(100, 100)
drawBot.image(written, (0, 0))
drawBot.saveImage(output)
drawBot.endDrawing()
)",
             py::globals(), names);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(output));

    fail = true;
    py::exec(R"(
import drawBot
drawBot.newDrawing()
drawBot.newPage(100, 100)
try:
    drawBot.image(written, (0, 0))
    raised = None
except drawBot.DrawBotError as error:
    raised = str(error)
drawBot.endDrawing()
)",
             py::globals(), names);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(names["raised"].cast<std::string>(),
              "Page 1 of '" + written.string() +
                  "' cannot be drawn: The program could not draw a page of a PDF it wrote: the grid is gone.");
    std::filesystem::remove(written);
    std::filesystem::remove(output);
}

// A PDF whose pages the program recorded is not read while it is as registered: its page count and
// sizes are the record's and its pages the painter's, and the file is read only for a page the
// painter does not draw. Once the file changed, it is read as any other PDF.
TEST(EmbeddedDrawBot, aPdfWhosePagesTheProgramRecordedIsReadOnlyWhenItMustBe) {
    const auto written = temporaryFile("recorded"), output = temporaryFile("recorded-placed");
    writeBlankPdf(written, {{100, 100}, {300, 200}});
    std::vector<int> painted;
    const auto registration = kn::drawn_pdf_pages::add(
        written,
        [&](int page, kn::drawn_pdf_pages::PageCanvas& canvas) {
            painted.push_back(page);
            if (page != 0) return false;
            canvas.begin().fillRect({0, 0, 40, 40});
            return true;
        },
        {{{0, 0, 100, 100}, {0, 0, 100, 100}, 0}, {{0, 0, 300, 200}, {0, 0, 300, 200}, 0}});
    ASSERT_TRUE(registration);
    // The file's bytes give way to others of the same size and time: no reader could take them for
    // a PDF, so whatever is known of its pages comes from the record.
    const auto size = std::filesystem::file_size(written);
    const auto time = std::filesystem::last_write_time(written);
    std::string pdf;
    {
        std::ifstream in(written, std::ios::binary);
        pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(written, std::ios::binary | std::ios::trunc) << std::string(size, ' ');
    std::filesystem::last_write_time(written, time);
    const auto module = drawBot();
    py::dict names;
    names["written"] = written.string();
    names["output"] = output.string();
    py::exec(R"(
import drawBot
drawBot.newDrawing()
drawBot.newPage(300, 200)
counted = drawBot.numberOfPages(written)
sizes = [drawBot.imageSize(written, pageNumber=1), drawBot.imageSize(written, pageNumber=2)]
drawBot.image(written, (0, 0), pageNumber=1)
try:
    drawBot.image(written, (0, 0), pageNumber=2)
    unread = None
except drawBot.DrawBotError as error:
    unread = str(error)
drawBot.saveImage(output)
drawBot.endDrawing()
)",
             py::globals(), names);
    EXPECT_EQ(names["counted"].cast<int>(), 2);
    using Sizes = std::vector<std::tuple<double, double>>;
    EXPECT_EQ(names["sizes"].cast<Sizes>(), (Sizes{{100, 100}, {300, 200}}));
    EXPECT_EQ(painted, (std::vector<int>{0, 1}));
    EXPECT_EQ(names["unread"].cast<std::string>(), "Cannot read the image '" + written.string() + "': it is no longer a PDF.");

    // The PDF back and one line longer: another file, which the PDF reader reads and draws.
    std::ofstream(written, std::ios::binary | std::ios::trunc) << pdf << "% changed\n";
    painted.clear();
    py::exec(R"(
import drawBot
drawBot.newDrawing()
drawBot.newPage(300, 200)
counted = drawBot.numberOfPages(written)
size = [drawBot.imageSize(written, pageNumber=2)]
drawBot.image(written, (0, 0), pageNumber=1)
drawBot.image(written, (0, 0), pageNumber=2)
drawBot.saveImage(output)
drawBot.endDrawing()
)",
             py::globals(), names);
    EXPECT_EQ(names["counted"].cast<int>(), 2);
    EXPECT_EQ(names["size"].cast<Sizes>(), (Sizes{{300, 200}}));
    EXPECT_TRUE(painted.empty());
    std::filesystem::remove(written);
    std::filesystem::remove(output);
}

// A file whose pages are for one drawing has its painter let go of when a drawing that placed them
// is saved, not when one is abandoned; placed again after that, its page is the drawing's error.
TEST(EmbeddedDrawBot, aPainterForOneDrawingGoesWhenThatDrawingIsSaved) {
    const auto written = temporaryFile("one-drawing"), output = temporaryFile("one-drawing-placed");
    writeBlankPdf(written, {{100, 100}});
    const auto alive = std::make_shared<int>(0);
    int calls = 0;
    auto registration = kn::drawn_pdf_pages::add(
        written,
        [alive, &calls](int, kn::drawn_pdf_pages::PageCanvas& canvas) {
            ++calls;
            canvas.begin().fillRect({0, 0, 40, 40});
            return true;
        },
        {{{0, 0, 100, 100}, {0, 0, 100, 100}, 0}}, kn::drawn_pdf_pages::PlacedIn::oneDrawing);
    ASSERT_TRUE(registration);
    const auto module = drawBot();
    py::dict names;
    names["written"] = written.string();
    names["output"] = output.string();
    const auto place = [&](bool save) {
        names["save"] = save;
        py::exec(R"(
import drawBot
drawBot.newDrawing()
drawBot.newPage(100, 100)
try:
    drawBot.image(written, (0, 0))
    raised = None
except drawBot.DrawBotError as error:
    raised = str(error)
if save:
    drawBot.saveImage(output)
drawBot.endDrawing()
)",
                 py::globals(), names);
        return names["raised"].is_none() ? std::string() : names["raised"].cast<std::string>();
    };
    EXPECT_EQ(place(false), "");
    EXPECT_EQ(alive.use_count(), 2);  // an abandoned drawing keeps it
    EXPECT_EQ(place(true), "");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_EQ(place(false), "Page 1 of '" + written.string() +
                                "' cannot be drawn: The program no longer draws the pages of a PDF it wrote: the "
                                "drawing they were for is written.");
    EXPECT_EQ(calls, 2);
    std::filesystem::remove(written);
    std::filesystem::remove(output);
}

// A face's drawing copy made by the core is the program's too: one font library in the process.
TEST(EmbeddedDrawBot, aFontTheCoreDrewIsDrawnByTheProgramFromTheSameCopy) {
    const std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "this test draws " << path;
    const auto file = kn::FontFile::open(path);
    ASSERT_TRUE(file);
    const std::string key = kn::drawing_copies::key(file->internals().identity, 0);
    ASSERT_FALSE(key.empty());
    EXPECT_FALSE(kn::drawing_copies::earlier(key).data);  // nothing drew the face yet
    const auto output = temporaryFile("oblique");
    const auto module = drawBot();
    const py::dict names;
    names["font"] = path.string();
    names["output"] = output.string();
    py::exec(R"(
import drawBot
drawBot.newDrawing()
drawBot.newPage(200, 100)
drawBot.font(font, 20)
drawBot.text("Hamburg", (10, 10))
drawBot.saveImage(output)
drawBot.endDrawing()
)",
             py::globals(), names);
    EXPECT_TRUE(kn::drawing_copies::earlier(key).data);
    std::filesystem::remove(output);
}
