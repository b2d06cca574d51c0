#pragma once
// The one drawing of the drawBot module: pages recorded as they are drawn (so that a drawing can be
// saved as a PDF at any moment and drawn on afterwards), the graphics state of the current page and
// the text state that later text is set with.
#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/color.hpp"

namespace kn::drawbot {

// An error that reaches Python as drawBot's own error, with its message.
struct DrawBotError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A font the text state names: the face, and how it was asked for.
struct FontChoice {
    Font font;                 // at the text state's size
    bool substituted = false;  // a name that no installed font carries, replaced by the best match
};

struct TextState {
    std::optional<FontChoice> font;  // none: the default font
    double fontSize = 10;
    std::optional<Font> fallbackFont;
    std::optional<double> lineHeight;  // absolute, points
    double tracking = 0;
    bool hyphenation = false;
    std::optional<std::string> language;
    std::map<std::string, bool> features;  // tag → on/off, merged by openTypeFeatures
    std::vector<double> tabs;              // left stops, distances from the line start
};

struct GraphicsState {
    std::optional<Color> fill = Color::black();
    std::optional<Color> stroke;
    double strokeWidth = 1;
    TextState text;
};

// The elements of a path, as the Python side hands them over: a code per element and its points.
enum class PathElement : int { moveTo = 0, lineTo = 1, curveTo = 2, closePath = 3 };

class Drawing {
public:
    static Drawing& shared();

    // Discards every page and resets the state.
    void reset();

    void newPage(double width, double height);
    double width() const;
    double height() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }

    void save();
    void restore();

    GraphicsState& state() { return state_; }
    const GraphicsState& state() const { return state_; }
    // The current text font at the current size.
    Font currentFont() const;

    // The current page's canvas, starting a default page when none is open.
    Canvas& canvas();

    void rect(double x, double y, double w, double h);
    void oval(double x, double y, double w, double h);
    void line(double x1, double y1, double x2, double y2);
    void drawPath(const std::vector<int>& codes, const std::vector<double>& points);
    void translate(double x, double y);
    void scale(double x, double y, double cx, double cy);

    // Images and PDF pages (pageNumber counts from 1; none or out of range: the first page).
    void image(const std::filesystem::path& path, double x, double y, double alpha, std::optional<int> pageNumber);

    // Writes every page drawn so far as one PDF, atomically.
    void saveImage(const std::filesystem::path& path);

private:
    struct Page {
        double width = 0;
        double height = 0;
        cairo_surface_t* surface = nullptr;  // a recording surface
        std::unique_ptr<Canvas> canvas;
        Page() = default;
        Page(const Page&) = delete;
        Page& operator=(const Page&) = delete;
        ~Page();
    };

    // Fills and strokes the canvas's current path by the state's colours.
    void paintPath();

    std::vector<std::unique_ptr<Page>> pages_;
    GraphicsState state_;
    std::vector<GraphicsState> saved_;
};

}  // namespace kn::drawbot
