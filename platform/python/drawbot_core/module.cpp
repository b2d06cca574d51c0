// drawBot._core: the drawing, fonts, images and PDF output of the drawBot module, over the
// platform layer. The Python package gives these calls drawBot's names and signatures.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cmath>

#include "platform/native/core/error.hpp"
#include "platform/python/drawbot_core/bindings.hpp"
#include "platform/python/drawbot_core/drawing.hpp"
#include "platform/python/drawbot_core/font_lookup.hpp"
#include "platform/python/drawbot_core/image_source.hpp"
#include "platform/python/drawbot_core/text_setting.hpp"

namespace py = pybind11;
using namespace kn;
using namespace kn::drawbot;

namespace {

// Puts one shared Drawing behind plain Python functions, so no handle is passed around. Setters
// such as fill, font and fontSize write into its current state and later calls read it, so a value
// has to be set before the call it should affect. newDrawing and endDrawing also bound the life of
// the layouts and shaped text kept between text calls. The image queries go through loadImage and
// leave that state alone.
Drawing& drawing() { return Drawing::shared(); }

std::optional<Color> colorOf(const std::optional<std::tuple<double, double, double, double>>& rgba) {
    // None stays distinct from a transparent colour here: it means that no fill or stroke is set
    // at all.
    if (!rgba) return std::nullopt;
    const auto [r, g, b, a] = *rgba;
    return Color::rgb(r, g, b, a);
}

// A font by name or path at a size; the family of the font used in its place when the name was
// substituted.
std::optional<std::string> setFont(const std::string& nameOrPath, std::optional<double> size) {
    auto& text = drawing().state().text;
    if (size) text.fontSize = *size;
    // A size of 0 or below stays in the state as given; only the lookup uses 10 in its place. Text
    // set later resizes the found font to the state's size anyway.
    auto found = lookupFont(nameOrPath, text.fontSize > 0 ? text.fontSize : 10);
    if (!found) throw DrawBotError("No font can be found for '" + nameOrPath + "'.");
    text.font = FontChoice{found->font, found->substituted};
    // The axis values were set for the font before, so fontVariations has to be called after font.
    // The OpenType features stay as they are.
    text.variations.clear();
    if (found->substituted) return found->font.familyName();
    return std::nullopt;
}

// The current font's metrics at the current size: ascender, descender (negative), x-height, cap height.
std::tuple<double, double, double, double> fontMetrics() {
    const double size = drawing().state().text.fontSize;
    // Measured at size 1 and multiplied, because the font layer reads a size of 0 as 12 points: a
    // size of 0 thus gives metrics of 0. With an ascent of 0.75 at size 1, a size of 20 gives 15.
    const Font font = drawing().currentFont().withSize(1);
    return {font.ascent() * size, -font.descent() * size, font.xHeight() * size, font.capHeight() * size};
}

py::dict fontInfo() {
    const auto& text = drawing().state().text;
    const Font font = drawing().currentFont();
    py::dict info;
    info["path"] = font.file()->path().string();
    info["faceIndex"] = font.faceIndex();
    info["postScriptName"] = font.postScriptName();
    info["variation"] = font.variation();
    // With no font chosen the default font is current, and that does not count as a substitution.
    info["substituted"] = text.font ? text.font->substituted : false;
    return info;
}

std::optional<int> numberOfPages(const std::filesystem::path& path) {
    const auto source = loadImage(path);
    // None tells the caller that the file is a raster image, which is different from a PDF's page
    // count.
    if (!source->isPdf()) return std::nullopt;
    return source->pageCount();
}

std::tuple<double, double> imageSize(const std::filesystem::path& path, std::optional<int> pageNumber) {
    const Size size = loadImage(path)->size(pageNumber);
    return {size.width, size.height};
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The drawing core of the drawBot module.";
    // Static, so that the translator below can use it without a capture: pybind11 takes the
    // translator as a plain function pointer. An exception that neither handler catches leaves the
    // translator and goes on to the next one registered.
    static py::exception<DrawBotError> drawBotError(m, "DrawBotError");
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const DrawBotError& e) {
            PyErr_SetString(drawBotError.ptr(), e.what());
        } catch (const kn::Error& e) {
            PyErr_SetString(drawBotError.ptr(), e.what());
        }
    });

    // A drawing keeps the text it shapes until it ends (or a new one starts).
    const auto endDrawing = [] {
        drawing().reset();
        forgetRecentLayouts();
        keepShapedText(false);
    };
    // Ending first matters even when no drawing was ended: keepShapedText(true) does nothing while
    // a cache is already held, so without the reset a new drawing would go on with the old one's
    // shaped text.
    m.def("newDrawing", [endDrawing] {
        endDrawing();
        keepShapedText(true);
    });
    m.def("endDrawing", endDrawing);
    m.def("newPage", [](double w, double h) { drawing().newPage(w, h); });
    m.def("pageCount", [] { return drawing().pageCount(); });
    m.def("width", [] { return drawing().width(); });
    m.def("height", [] { return drawing().height(); });
    m.def("save", [] { drawing().save(); });
    m.def("restore", [] { drawing().restore(); });

    m.def("fill", [](std::optional<std::tuple<double, double, double, double>> rgba) {
        // Plain strings take this fill too: attributedText reads it from the same state when the
        // text is set.
        drawing().state().fill = colorOf(rgba);
    });
    m.def("stroke", [](std::optional<std::tuple<double, double, double, double>> rgba) {
        drawing().state().stroke = colorOf(rgba);
    });
    m.def("strokeWidth", [](double w) { drawing().state().strokeWidth = w; });
    m.def("rect", [](double x, double y, double w, double h) { drawing().rect(x, y, w, h); });
    m.def("oval", [](double x, double y, double w, double h) { drawing().oval(x, y, w, h); });
    m.def("line", [](double x1, double y1, double x2, double y2) { drawing().line(x1, y1, x2, y2); });
    m.def("drawPath", [](const std::vector<int>& codes, const std::vector<double>& points) {
        drawing().drawPath(codes, points);
    });
    m.def("translate", [](double x, double y) { drawing().translate(x, y); });
    m.def("scale", [](double x, double y, double cx, double cy) { drawing().scale(x, y, cx, cy); });

    m.def("image", [](const std::filesystem::path& path, double x, double y, double alpha, std::optional<int> page) {
        drawing().image(path, x, y, alpha, page);
    });
    m.def("imageSize", &imageSize);
    m.def("numberOfPages", &numberOfPages);

    m.def("font", &setFont);
    // Any number is stored unchecked; text is set at no less than 0.001, whatever the state holds.
    m.def("fontSize", [](double size) { drawing().state().text.fontSize = size; });
    m.def("fontMetrics", &fontMetrics);
    m.def("fontInfo", &fontInfo);
    // What font() answers, without the rest of fontInfo.
    m.def("postScriptName", [] { return drawing().currentFont().postScriptName(); });

    m.def("saveImage", [](const std::filesystem::path& path) { drawing().saveImage(path); });

    bindText(m);
}
