// Drawing glyph runs through the canvas: raster targets draw the glyphs that can reach the clip,
// vector targets hand the run to Cairo's PDF text (cairo_pdf_text.hpp), and faces that cannot be
// embedded are filled as paths.
#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>

#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/graphics/cairo_pdf_text.hpp"
#include "platform/native/graphics/cairo_support.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/graphics/pdf_font_styles.hpp"

namespace kn {

namespace {

// On a raster target, the glyphs whose ink cannot reach the clip: a glyph's ink lies within the
// font's bounding box about its origin, widened here by one em for faces whose box is too small.
// Vector targets keep every glyph, so that a document's text stays whole.
class ClipCulling {
public:
    ClipCulling(cairo_t* cr, const GlyphRun& run, const cairo_matrix_t& fontMatrix) {
        if (cairo_surface_get_type(cairo_get_group_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) return;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Rect box = run.font.boundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) return;  // no box to go by
        const double size = std::abs(run.font.size());
        double reach = std::max({std::abs(box.origin.x), std::abs(box.origin.x + box.size.width),
                                 std::abs(box.origin.y), std::abs(box.origin.y + box.size.height)}) /
                           std::max(size, 1e-9) +
                       1;
        // The font matrix stretches the em square by at most the larger of its column sums.
        reach *= std::max(std::abs(fontMatrix.xx) + std::abs(fontMatrix.xy), std::abs(fontMatrix.yx) + std::abs(fontMatrix.yy));
        if (!std::isfinite(reach) || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) ||
            !std::isfinite(y2)) {
            return;
        }
        left_ = std::min(x1, x2) - reach;
        right_ = std::max(x1, x2) + reach;
        top_ = std::min(y1, y2) - reach;
        bottom_ = std::max(y1, y2) + reach;
        active_ = true;
    }

    bool active() const { return active_; }
    bool reaches(const cairo_glyph_t& glyph) const {
        return glyph.x >= left_ && glyph.x <= right_ && glyph.y >= top_ && glyph.y <= bottom_;
    }

private:
    bool active_ = false;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace

// Cairo's PDF writer adds the box of every drawing call on a page to the page's region of calls it
// writes as they are (a pixman region), and each addition costs in proportion to the rectangles
// already in the region: a page of text written in a thousand pieces spent most of its time there.
// An addition that a region of one rectangle already holds costs nothing, so before the page's first
// glyphs the canvas fills a path whose box is the page and that draws nothing: two lines of no area
// just outside the page's top and bottom edges (38 bytes of the page's content). The clip is set
// aside for it, so that the box is the whole page. Glyphs in a transparency layer are drawn into a
// group of their own, which is left as it is.
void Canvas::makePageRegionWhole() {
    cairo_surface_t* target = cairo_get_target(cr_);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_PDF) {
        pageRegionWhole_ = true;  // nothing to do on this canvas
        return;
    }
    if (cairo_get_group_target(cr_) != target) return;  // the page's own glyphs may come later
    pageRegionWhole_ = true;
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);  // a blend mode PDFs lack would make it an image
    double x1 = 0, y1 = 0, width = 0, height = 0;
    cairo_clip_extents(cr_, &x1, &y1, &width, &height);
    if (x1 == 0 && y1 == 0 && width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height)) {
        cairo_path_t* kept = cairo_copy_path(cr_);
        cairo_new_path(cr_);
        cairo_move_to(cr_, -2, -2);
        cairo_line_to(cr_, width + 2, -2);
        cairo_move_to(cr_, -2, height + 2);
        cairo_line_to(cr_, width + 2, height + 2);
        cairo_fill(cr_);
        if (kept->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr_, kept);
        cairo_path_destroy(kept);
    }
    cairo_restore(cr_);
}

void Canvas::drawGlyphOutlines(const GlyphRun& run, size_t count) {
    // The caller's current path survives the drawing.
    cairo_path_t* kept = cairo_copy_path(cr_);
    cairo_save(cr_);
    cairo_new_path(cr_);
    for (size_t i = 0; i < count; ++i) {
        const Point p = run.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const auto outline = run.font.outline(run.glyphs[i], AffineTransform::translation(p.x, p.y));
        if (!outline) continue;
        for (const auto& element : outline->elements()) {
            const Point* q = element.points;
            switch (element.kind) {
            case GlyphOutline::ElementKind::moveTo: moveTo(q[0]); break;
            case GlyphOutline::ElementKind::lineTo: addLineTo(q[0]); break;
            case GlyphOutline::ElementKind::quadTo: addQuadCurveTo(q[0], q[1]); break;
            case GlyphOutline::ElementKind::cubicTo: addCurveTo(q[0], q[1], q[2]); break;
            case GlyphOutline::ElementKind::close: closePath(); break;
            }
        }
    }
    setSourceColor(state().fill);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    cairo_restore(cr_);
    if (kept->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr_, kept);
    cairo_path_destroy(kept);
}

void Canvas::drawGlyphs(const GlyphRun& run) {
    size_t count = std::min(run.glyphs.size(), run.positions.size());
    if (!canDraw() || count == 0) return;
    std::shared_ptr<const FreeTypeFace> face = run.font.freeTypeFaceFor(run.glyphs.data(), count);
    if (!face || !face->isValid()) {
        // A face that cannot be handed to FreeType and Cairo is never embedded: its glyphs are filled
        // as paths.
        drawGlyphOutlines(run, count);
        return;
    }
    // Vector targets draw the face's static copy where it has one: its widths are whole
    // thousandths of an em, and an instance keeps its own name.
    const std::vector<char32_t>& ownCharacters = face->ownCharacters();
    if (cairo_surface_get_type(cairo_get_group_target(cr_)) != CAIRO_SURFACE_TYPE_IMAGE) {
        const std::shared_ptr<const FreeTypeFace> styled = face;
        if (auto copy = face->pdfCopy()) face = std::move(copy);
        // A PDF document sets each face's style into the descriptor of its embedded font.
        if (auto* styles = static_cast<graphics_detail::PdfFontStyles*>(
                cairo_surface_get_user_data(cairo_get_target(cr_), graphics_detail::PdfFontStyles::surfaceKey())))
            styles->note(face, *styled);
    }

    cairo_font_face_t* fontFace = cairo_pdf_text::cairoFontFace(face);
    if (!fontFace) return;

    // The font settings stay in the context for the next run (no save and restore around them).
    const cairo_matrix_t fontMatrix = cairo_pdf_text::useRunFont(cr_, fontFace, run.font);
    const AffineTransform& m = run.font.matrix();
    setSourceColor(state().fill);
    if (!pageRegionWhole_) makePageRegionWhole();

    // Scratch arrays of the thread, kept from run to run.
    thread_local std::vector<cairo_glyph_t> glyphs;
    const size_t glyphLimit = run.font.glyphCount();
    glyphs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Point p = run.positions[i];
        const bool usable = std::isfinite(p.x) && std::isfinite(p.y);
        glyphs[i].index = run.glyphs[i] < glyphLimit ? run.glyphs[i] : 0;
        glyphs[i].x = usable ? p.x + m.tx : 0;
        glyphs[i].y = usable ? p.y + m.ty : 0;
    }

    // Raster targets draw no text clusters: only the glyphs that can reach the clip are handed on.
    if (const ClipCulling culling(cr_, run, fontMatrix); culling.active()) {
        const auto kept = std::remove_if(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(count),
                                         [&culling](const cairo_glyph_t& glyph) { return !culling.reaches(glyph); });
        const auto shown = static_cast<int>(kept - glyphs.begin());
        if (shown > 0) cairo_show_glyphs(cr_, glyphs.data(), shown);
        return;
    }

    cairo_pdf_text::showRun(cr_, run, face, ownCharacters, glyphs, count, fontMatrix, textMatrixNudge_);
}

bool Canvas::takesBlankGlyphAlong(const GlyphRun& run, GlyphID glyph, Point position) {
    return canDraw() && cairo_pdf_text::takesBlankGlyphAlong(cr_, run, glyph, position);
}

}  // namespace kn
