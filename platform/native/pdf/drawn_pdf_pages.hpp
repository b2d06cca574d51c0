#pragma once
// PDF files that the program wrote and can draw again itself. A page of such a file placed into a
// drawing is drawn by what drew it, through the canvas, rather than read back through the PDF
// library: the drawing library writes its font subsets without a name table, so fonts read back
// from a written PDF would be embedded again under made-up names ("CairoFont-1-0"), and a
// designer's preflight could not tell which font a page uses. A file is known by its path, size
// and modification time as they were when it was registered; a file changed since is read as any
// other PDF.
//
// The program registers its files. The drawing module, which the program's interpreter loads with
// a copy of this library of its own, reaches the program's files through the one function that the
// program's executables export, `kn_draw_written_pdf_page`.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/native/graphics/canvas.hpp"

namespace kn::drawn_pdf_pages {

// Draws a page (from 0) of the file into the canvas, in the page's own PDF user space (y up,
// unrotated); false, having drawn nothing, when it cannot. Called on the drawing's thread.
using PagePainter = std::function<bool(int page, Canvas& canvas)>;

// Keeps a file's painter registered while it lives.
class Registration {
public:
    Registration() = default;
    Registration(Registration&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();
    explicit operator bool() const { return id_ != 0; }

private:
    friend Registration add(const std::filesystem::path& file, PagePainter painter);
    explicit Registration(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// The painter stands for the file as it is now; an empty registration when the file cannot be read.
[[nodiscard]] Registration add(const std::filesystem::path& file, PagePainter painter);

// Whether the program has a painter of the file as it is.
bool isWritten(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size);

// Draws the page through the program's painter of the file when the file is still as registered,
// the context's matrix mapping the page's user space to device space. False, having drawn nothing,
// when the program knows no such file or its painter cannot draw the page.
bool drawWrittenPage(const std::filesystem::path& file, std::filesystem::file_time_type modified, uintmax_t size,
                     int page, cairo_t* context);

}  // namespace kn::drawn_pdf_pages
