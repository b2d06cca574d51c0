#pragma once
// The one drawing of the drawBot module: its pages, the graphics state of the current page and the
// text state that later text is set with.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/color.hpp"
#include "platform/native/graphics/pdf_document.hpp"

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
    // Axis values set by fontVariations, over the location of the font as it was named (a named
    // instance's coordinates, a file's default); cleared when another font is chosen.
    FontVariation variations;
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

// Pages are drawn straight into a PDF document in a temporary file. saveImage finishes it and copies
// it to the destination; when drawing goes on after that, a new document starts with the saved
// pages (drawn from the saved file) and the current page's transforms as they were.
class Drawing {
public:
    static Drawing& shared();
    ~Drawing();

    // Discards every page and resets the state.
    void reset();

    void newPage(double width, double height);
    double width() const;
    double height() const;
    int pageCount() const { return static_cast<int>(pageSizes_.size()); }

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

    // Writes every page drawn so far as one PDF, atomically. The program's files whose pages were
    // placed are first told written (drawn_pdf_pages::drawingWritten), before the fonts are.
    void saveImage(const std::filesystem::path& path);

private:
    Drawing() = default;
    struct SavedState {
        GraphicsState state;
        AffineTransform transform;  // the canvas's transform when the state was saved
    };

    // Opens the document of the pages, starting it again from the saved file after a save.
    void openDocument();
    // Fills and strokes the canvas's current path by the state's colours.
    void paintPath();

    std::vector<Size> pageSizes_;
    std::unique_ptr<PdfDocument> document_;  // open while pages are drawn
    std::filesystem::path documentFile_;
    Canvas* page_ = nullptr;                 // the current page of document_
    std::filesystem::path savedFile_;        // every page as of the last save
    bool changedSinceSave_ = true;
    AffineTransform transformAtSave_;        // the current page's transform when it was saved
    GraphicsState state_;
    std::vector<SavedState> saved_;
    // The files the program wrote whose pages its painters drew into this drawing, as they were.
    struct PlacedFile {
        std::filesystem::path file;
        std::filesystem::file_time_type modified;
        uintmax_t size = 0;
        bool operator==(const PlacedFile&) const = default;
    };
    std::vector<PlacedFile> placedWritten_;
};

}  // namespace kn::drawbot
