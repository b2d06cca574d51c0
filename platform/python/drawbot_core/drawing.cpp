/*
 * Builds one drawing as a PDF in a temporary file and turns shape, image and state calls into
 * operations on the current page's canvas. Drawing calls reach the page through canvas(), which
 * starts a default page if there is none, reopens the document after a save and marks the drawing
 * as changed. saveImage closes the document and keeps its file, from which openDocument later
 * draws the pages into a new one. Colours wait in state_ until a path is painted, while transforms
 * live on the canvas, so save and restore work on both.
 */
#include "platform/python/drawbot_core/drawing.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <system_error>

#include "platform/native/files/atomic_file.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/pdf/drawn_pdf_pages.hpp"
#include "platform/native/pdf/pdf_file.hpp"
#include "platform/python/drawbot_core/font_lookup.hpp"
#include "platform/python/drawbot_core/image_source.hpp"

namespace kn::drawbot {

namespace {

constexpr double kDefaultPageSize = 1000;

// A private folder of the process (mode 0700) for the drawing's own PDFs, removed at exit. Its
// name carries the process id, so that the folder of a process that was killed can be told from
// one in use and swept later ("kn-drawbot-<pid>-XXXXXX").
const std::filesystem::path& temporaryFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            const std::string pattern = "kn-drawbot-" + std::to_string(::getpid()) + "-XXXXXX";
            // mkdtemp writes the final name over the X's in place, so it needs this writable
            // string, which holds the real folder name afterwards.
            std::string name = (std::filesystem::temp_directory_path() / pattern).string();
            if (!::mkdtemp(name.data())) throw DrawBotError("No temporary folder can be made for the drawing.");
            path = name;
        }
        ~Folder() {
            // The overload with an error code reports a failure instead of throwing, as an
            // exception leaving a destructor would end the process.
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The number rises with each document, so one started after a save never writes over the saved
// file it is drawn from.
std::filesystem::path temporaryFile() {
    static unsigned counter = 0;
    return temporaryFolder() / ("drawing-" + std::to_string(++counter) + ".pdf");
}

// Places a PDF page of the given rotation (degrees clockwise) with its displayed lower left corner
// at the origin: the canvas then draws the page's own unrotated user space.
void placeRotatedPage(Canvas& canvas, const Rect& mediaBox, int rotation) {
    const double w = mediaBox.width(), h = mediaBox.height();
    switch (rotation) {
    case 90:
        // With a box 200 wide and 100 high at the origin, a point (x, y) lands at (y, 200 - x):
        // the corner (200, 0) becomes the displayed lower left, and the page shows 100 wide and
        // 200 high.
        canvas.translateBy(0, w);
        canvas.rotate(-std::numbers::pi / 2);
        break;
    case 180:
        canvas.translateBy(w, h);
        canvas.rotate(std::numbers::pi);
        break;
    case 270:
        canvas.translateBy(h, 0);
        canvas.rotate(std::numbers::pi / 2);
        break;
    default: break;
    }
    // Applied to the page's points before the rotation above, so a box that does not start at (0,
    // 0) is first moved there.
    canvas.translateBy(-mediaBox.minX(), -mediaBox.minY());
}

}  // namespace

Drawing& Drawing::shared() {
    static Drawing drawing;
    return drawing;
}

// The temporary folder is first made by a call on the finished drawing, so at exit it is destroyed
// before the drawing. The saved file is then already gone when reset() removes it, which must not
// count as an error.
Drawing::~Drawing() { reset(); }

void Drawing::reset() {
    // Points into document_, so it is cleared before the document goes.
    page_ = nullptr;
    document_.reset();  // abandoned: its file is never written
    std::error_code error;
    if (!savedFile_.empty()) std::filesystem::remove(savedFile_, error);
    savedFile_.clear();
    pageSizes_.clear();
    changedSinceSave_ = true;
    state_ = GraphicsState{};
    saved_.clear();
    placedWritten_.clear();
}

void Drawing::openDocument() {
    if (document_) return;
    documentFile_ = temporaryFile();
    document_ = std::make_unique<PdfDocument>(documentFile_);
    if (savedFile_.empty()) return;
    // Drawing goes on after a save: the saved pages first, then the current page as it was.
    const auto saved = PdfFile::open(savedFile_);
    // Takes each entry of pageSizes_ for a page of the saved file. newPage therefore opens the
    // document before it adds the new page's size.
    for (size_t i = 0; i < pageSizes_.size(); ++i) {
        page_ = &document_->beginPage(pageSizes_[i]);
        saved->drawPage(static_cast<int>(i), *page_);
    }
    if (!page_) return;
    // One push for each open save makes the page's stack as deep as saved_ again. Only transforms
    // are put back, as the colours are in state_.
    for (const auto& entry : saved_) {
        page_->setCurrentTransform(entry.transform);
        page_->saveGState();
    }
    page_->setCurrentTransform(transformAtSave_);
}

void Drawing::newPage(double width, double height) {
    // Written as a negated whole so that NaN, infinity, zero and negative sizes are all refused.
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0))
        throw DrawBotError("A page needs a width and a height above 0.");
    openDocument();
    page_ = &document_->beginPage({width, height});
    pageSizes_.push_back({width, height});
    changedSinceSave_ = true;
    state_ = GraphicsState{};
    saved_.clear();
}

// Before the first page these give the size canvas() would start one with, without starting it.
double Drawing::width() const { return pageSizes_.empty() ? kDefaultPageSize : pageSizes_.back().width; }
double Drawing::height() const { return pageSizes_.empty() ? kDefaultPageSize : pageSizes_.back().height; }

Canvas& Drawing::canvas() {
    if (pageSizes_.empty()) newPage(kDefaultPageSize, kDefaultPageSize);
    openDocument();
    // Set even when the caller only reads from the canvas, so the next saveImage then writes the
    // document again.
    changedSinceSave_ = true;
    return *page_;
}

void Drawing::save() {
    // canvas() runs before the entry is added: reopening the document replays saved_, and an entry
    // already there would be pushed on the page twice. Without a page, only the state is kept and
    // none is started.
    saved_.push_back({state_, pageSizes_.empty() ? AffineTransform{} : canvas().currentTransform()});
    if (!pageSizes_.empty()) page_->saveGState();
}

void Drawing::restore() {
    // A restore without a matching save does nothing.
    if (saved_.empty()) return;
    state_ = std::move(saved_.back().state);
    saved_.pop_back();
    if (!pageSizes_.empty()) canvas().restoreGState();
}

Font Drawing::currentFont() const {
    const double size = state_.text.fontSize;
    return variedFont(state_.text.font ? state_.text.font->font.withSize(size) : defaultFont(size),
                      state_.text.variations);
}

void Drawing::paintPath() {
    Canvas& c = canvas();
    const bool fill = state_.fill.has_value(), stroke = state_.stroke.has_value() && state_.strokeWidth > 0;
    if (fill) c.setFillColor(*state_.fill);
    if (stroke) {
        c.setStrokeColor(*state_.stroke);
        c.setLineWidth(state_.strokeWidth);
    }
    // With neither colour the path is dropped, or the next shape would be added to it.
    if (fill && stroke)
        c.drawPath(PathDrawingMode::fillStroke);
    else if (fill)
        c.drawPath(PathDrawingMode::fill);
    else if (stroke)
        c.drawPath(PathDrawingMode::stroke);
    else
        c.beginPath();
}

void Drawing::rect(double x, double y, double w, double h) {
    canvas().addRect({x, y, w, h});
    paintPath();
}

void Drawing::oval(double x, double y, double w, double h) {
    canvas().addEllipse({x, y, w, h});
    paintPath();
}

void Drawing::line(double x1, double y1, double x2, double y2) {
    Canvas& c = canvas();
    c.moveTo({x1, y1});
    c.addLineTo({x2, y2});
    // A line is stroked only, whatever the fill.
    if (state_.stroke && state_.strokeWidth > 0) {
        c.setStrokeColor(*state_.stroke);
        c.setLineWidth(state_.strokeWidth);
        c.strokePath();
    } else {
        c.beginPath();
    }
}

void Drawing::drawPath(const std::vector<int>& codes, const std::vector<double>& points) {
    Canvas& c = canvas();
    c.beginPath();
    size_t p = 0;
    const auto point = [&]() -> Point {
        // Points are a flat list of x and y. With three numbers and two lineTo codes, the second
        // finds p at 2, and 4 > 3 throws.
        if (p + 2 > points.size()) throw DrawBotError("A path element lacks its points.");
        const Point result{points[p], points[p + 1]};
        p += 2;
        return result;
    };
    for (const int code : codes) {
        switch (static_cast<PathElement>(code)) {
        case PathElement::moveTo: c.moveTo(point()); break;
        case PathElement::lineTo: c.addLineTo(point()); break;
        case PathElement::curveTo: {
            // Separate declarations read the points in order; as arguments of addCurveTo the three
            // calls could run in any order.
            const Point c1 = point(), c2 = point(), end = point();
            c.addCurveTo(c1, c2, end);
            break;
        }
        case PathElement::closePath: c.closePath(); break;
        default: throw DrawBotError("Unknown path element.");
        }
    }
    paintPath();
}

void Drawing::translate(double x, double y) { canvas().translateBy(x, y); }

void Drawing::scale(double x, double y, double cx, double cy) {
    Canvas& c = canvas();
    // Keeps (cx, cy) in place: scaling by 2 about x = 100 takes 110 to 10, then 20, then 120,
    // while 100 stays 100.
    c.translateBy(cx, cy);
    c.scaleBy(x, y);
    c.translateBy(-cx, -cy);
}

void Drawing::image(const std::filesystem::path& path, double x, double y, double alpha,
                    std::optional<int> pageNumber) {
    // Loaded before the canvas is asked for, so an image that cannot be read starts no page and
    // leaves the graphics state alone.
    const auto source = loadImage(path);
    Canvas& c = canvas();
    c.saveGState();
    c.setAlpha(std::isfinite(alpha) ? alpha : 1);
    c.translateBy(x, y);
    if (source->raster) {
        const Size size = source->size(std::nullopt);
        c.drawImage(*source->raster, {0, 0, size.width, size.height});
    } else {
        const int page = source->pdfPage(pageNumber);
        if (const auto box = source->mediaBox(page)) {
            placeRotatedPage(c, *box, source->rotation(page).value_or(0));
            // A page the program drew itself is drawn by it again, so that its fonts keep their names;
            // the file is read only when the program's painter drew nothing. A painter that fails
            // is the drawing's error: its page may be drawn in part already.
            bool drawn = false;
            if (source->drawnByProgram) {
                // The exception is caught inside the drawing callback and kept as text, so that
                // both saved graphics states are undone before the error is thrown.
                std::optional<std::string> failure;  // raised once the canvas is whole again
                c.saveGState();
                c.clipToRect(source->cropBox(page).value_or(*box));
                c.drawWithCairo([&](cairo_t* cr) {
                    try {
                        drawn = drawn_pdf_pages::drawWrittenPage(source->file, source->modified, source->fileSize, page, cr);
                    } catch (const drawn_pdf_pages::DrawnPageError& error) {
                        failure = error.what();
                    }
                });
                c.restoreGState();
                const PlacedFile placed{source->file, source->modified, source->fileSize};
                // A file placed several times in the same state is listed once, so saveImage
                // reports it once.
                if (drawn && std::find(placedWritten_.begin(), placedWritten_.end(), placed) == placedWritten_.end())
                    placedWritten_.push_back(placed);
                if (failure) {
                    c.restoreGState();
                    throw DrawBotError("Page " + std::to_string(page + 1) + " of '" + path.string() +
                                       "' cannot be drawn: " + *failure);
                }
            }
            if (!drawn) {
                try {
                    source->pdfFile().drawPage(page, c);  // a recorded file is read only now
                } catch (...) {
                    // Undoes the shift and alpha set for this image before the error passes on, or
                    // later shapes would inherit them.
                    c.restoreGState();
                    throw;
                }
            }
        }
    }
    c.restoreGState();
}

void Drawing::saveImage(const std::filesystem::path& path) {
    if (pageSizes_.empty()) {
        PdfDocument(path).close();  // one blank page
        return;
    }
    // Saving again without drawing in between skips this block and only copies the finished file
    // to the new path.
    if (changedSinceSave_ || savedFile_.empty()) {
        openDocument();
        // Read while the page still exists; openDocument sets it again when drawing goes on.
        transformAtSave_ = page_->currentTransform();
        page_ = nullptr;
        auto document = std::move(document_);
        // The pages are drawn: what drew the placed files' pages for this drawing alone goes before
        // the fonts are written.
        for (const auto& placed : placedWritten_) drawn_pdf_pages::drawingWritten(placed.file, placed.modified, placed.size);
        placedWritten_.clear();
        document->close();
        std::error_code error;
        // The earlier file goes only after close() has returned, so an exception from it leaves
        // that file in place.
        if (!savedFile_.empty()) std::filesystem::remove(savedFile_, error);
        savedFile_ = documentFile_;
        changedSinceSave_ = false;
    }
    try {
        files::copyFileAtomically(savedFile_, path);
    } catch (const FileError& failure) {
        // A read failure concerns the drawing's own temporary file, so the message does not blame
        // the destination.
        if (failure.code() == FileError::Code::readFailed) throw DrawBotError("The drawing cannot be read back for saving.");
        throw DrawBotError("Cannot write '" + path.string() + "': " + failure.what());
    }
}

}  // namespace kn::drawbot
