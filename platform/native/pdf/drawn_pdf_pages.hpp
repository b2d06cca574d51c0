#pragma once
// PDF files that the program wrote and can draw again itself. A page of such a file placed into a
// drawing is drawn by what drew it, through the canvas, rather than read back through the PDF
// library: the drawing library writes its font subsets without a name table, so fonts read back
// from a written PDF would be embedded again under made-up names ("CairoFont-1-0"), and a
// designer's preflight could not tell which font a page uses. A file is known by its path, size
// and modification time as they were when it was registered; a file changed since is read as any
// other PDF. The program may also record the file's pages (their count and boxes, as it wrote them),
// so that a drawing that places them need not read the file at all while it is as registered.
//
// The program registers its files; the drawing module, which links the same platform library,
// draws their pages through the same registry.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/native/core/error.hpp"
#include "platform/native/graphics/canvas.hpp"

namespace kn::drawn_pdf_pages {

// The canvas of the page a painter is asked for. A painter takes it (`begin`) once it knows it can
// draw the page, and from then on the page is its own: no other drawer draws it.
class PageCanvas {
public:
    explicit PageCanvas(Canvas& canvas) : canvas_(canvas) {}
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    // Starts drawing the page.
    Canvas& begin() {
        started_ = true;
        return canvas_;
    }
    bool started() const { return started_; }

private:
    Canvas& canvas_;
    bool started_ = false;
};

// Draws a page (from 0) of the file on the canvas it takes from `page`, in the page's own PDF user
// space (y up, unrotated); true once drawn. False, without having taken the canvas, when it cannot
// draw the page. Called on the drawing's thread.
using PagePainter = std::function<bool(int page, PageCanvas& canvas)>;

enum class DrawnPageErrorCode {
    painterFailed,       // the painter threw
    leftUnfinished,      // the painter started drawing the page and then said it could not
    drawingWritten,      // the painter was for one drawing, which is written
};

// A page the program's painter did not draw as it should: the page is not drawn, or drawn in part.
class DrawnPageError : public Error {
public:
    DrawnPageError(DrawnPageErrorCode code, const std::string& detail = {});
    DrawnPageErrorCode errorCode() const { return code_; }

private:
    DrawnPageErrorCode code_;
};

// A page of a registered file as the file states it: its media and crop boxes in its own user space
// (y up, unrotated) and its rotation in degrees clockwise (0, 90, 180 or 270).
struct WrittenPage {
    Rect mediaBox;
    Rect cropBox;
    int rotation = 0;
};

// Which drawings place the file's pages. `oneDrawing`: the pages are placed in one drawing only, so
// that its painter is let go of as soon as that drawing is written (`drawingWritten`), before the
// drawing's fonts are: the file is its one drawing's, and a page of it asked for once more is a
// DrawnPageError (never the file's page, which the painter's page stood for).
enum class PlacedIn { anyDrawing, oneDrawing };

// Keeps a file's painter registered while it lives.
class Registration {
public:
    Registration() = default;
    Registration(Registration&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();
    explicit operator bool() const { return id_ != 0; }

private:
    friend Registration add(const std::filesystem::path& file, PagePainter painter, std::vector<WrittenPage> pages,
                            PlacedIn placedIn);
    explicit Registration(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// The painter stands for the file as it is now; an empty registration when the file cannot be read.
// `pages` are the file's pages as the program wrote them, in order (none: not recorded, the file is
// read for them).
[[nodiscard]] Registration add(const std::filesystem::path& file, PagePainter painter, std::vector<WrittenPage> pages = {},
                               PlacedIn placedIn = PlacedIn::anyDrawing);

// Whether the program has a painter of the file as it is.
bool isWritten(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size);

// The file's pages as recorded, when the program has a painter of the file as it is and recorded
// them; null otherwise.
std::shared_ptr<const std::vector<WrittenPage>> writtenPages(const std::filesystem::path& file,
                                                             std::filesystem::file_time_type modified, uintmax_t size);

// The drawing that placed pages of the file (as it is) is being written: the painter of a file
// placed in one drawing is let go of; the registration stays, and its recorded pages with it.
void drawingWritten(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size);

// Draws the page through the program's painter of the file when the file is still as registered,
// the context's matrix mapping the page's user space to device space. False, having drawn nothing,
// when the program knows no such file or its painter cannot draw the page: the page is then read
// from the file. DrawnPageError when the painter throws, or says it cannot draw the page after it
// has started drawing it, or when its painter was let go of with the one drawing it was for; the
// context's state is as it was before the call.
bool drawWrittenPage(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size,
                     int page, cairo_t* context);

}  // namespace kn::drawn_pdf_pages
