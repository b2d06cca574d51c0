#pragma once
// The one owner of the step from a glyph run to text in a PDF. Every drawing of text (sections,
// labels, headers, grids and the proof engine's drawing module) reaches a PDF through
// Canvas::drawGlyphs, which hands the run here. This unit decides each glyph's text (the text of
// its cluster, with what default-ignorable characters draw left out) and makes the calls that have
// Cairo's PDF writer place every glyph where the run has it. It does so by a model of the writer
// of Cairo 1.16, whose every assumption is a line of `writer` below; the graphics tests hold each
// line against a PDF written by the Cairo in use and fail on any other version, whose writer must
// then be looked at anew.
#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font_types.hpp"

namespace kn {

class Font;
class FreeTypeFace;
struct GlyphRun;

namespace cairo_pdf_text {

// What the canvas takes Cairo's PDF writer to do. Lengths in em are text space: the font's em
// along the font matrix, as the writer's text matrix has it.
struct WriterModel {
    // The Cairo version (major and minor) whose writer this is.
    int major = 0, minor = 0;
    // A font's widths (its /W or /Widths): each glyph's advance in em times widthUnits, cut (not
    // rounded) to a whole number.
    double widthUnits = 0;
    // Within a string of glyphs (TJ), the writer keeps its own place by its own advances of the
    // glyphs (those of the face's scaled font of one unit, unhinted). A glyph d em off that place is
    // moved by lround(d × moveUnits) units when that is at least smallestMove, else not at all; the
    // part of d not moved stays the writer's. A move therefore takes a difference of
    // smallestMove − 0.5 units or more.
    double moveUnits = 0;
    long smallestMove = 0;
    // A glyph more than farMove em along the baseline from the writer's place, or more than
    // sameBaseline em across it, is given a text position of its own (Td) instead of a move.
    double farMove = 0;
    double sameBaseline = 0;
    // A call whose font matrix equals the last one written goes on from the writer's place in the
    // same text object; a font matrix that differs, if only by a unit in the last place, is written
    // as a new text matrix (Tm) exactly at the call's first glyph. textMatrixNudges is how many
    // nudges of a unit in the last place the canvas takes in turn, so that each call starts a text
    // matrix of its own even after calls that the writer leaves out (a call showing no ink).
    unsigned textMatrixNudges = 0;
    // The first text handed for a glyph of a font subset alone in its cluster becomes the glyph's
    // entry in the subset's map of characters (ToUnicode), which every reader takes for each use of
    // the glyph; a later cluster of the glyph with another text is written as an ActualText span,
    // which some readers (pdfminer, mupdf) never read. A glyph never handed a text takes the
    // character that the face's (3, 1) format 4 character map gives it
    // (platform/native/fonts/drawing_character_map.hpp). The glyphs of one Cairo font face are
    // written into subsets of their own, of at most subsetGlyphs glyphs: a second Cairo font face of
    // the same FreeType face gives a glyph a second entry.
    unsigned subsetGlyphs = 0;
};

inline constexpr WriterModel writer{
    .major = 1,
    .minor = 16,
    .widthUnits = 1000,
    .moveUnits = 1000,
    .smallestMove = 3,
    .farMove = 10,
    .sameBaseline = 0.001,
    .textMatrixNudges = 16,
    .subsetGlyphs = 65536,
};

// Whether the running Cairo is the one `writer` models.
inline bool modelsRunningCairo() {
    const int version = cairo_version();
    return version / 10000 == writer.major && version / 100 % 100 == writer.minor;
}

// The font options of every run: unhinted outlines and metrics. Made once; Cairo copies them.
const cairo_font_options_t* unhintedFontOptions();

// The Cairo font face of a FreeType face, one for each face while it is in use, so that a PDF
// embeds one subset of a font however often it is drawn; `second` gives a second one of the same
// face (its load flags differ by one that changes nothing for unhinted outlines), whose glyphs go
// into subsets of their own. The most recently used faces are kept; each Cairo font face keeps
// its FreeType face alive for as long as Cairo holds it. A new reference, or null.
cairo_font_face_t* cairoFontFace(const std::shared_ptr<const FreeTypeFace>& face, bool second = false);

// Sets the face (taking over the reference cairoFontFace gave), the font matrix of `font` (font
// space y-down, its matrix and size) and the options of every run into the context; the matrix.
// The settings stay in the context for the next run: Cairo then keeps its scaled font instead of
// looking it up again.
cairo_matrix_t useRunFont(cairo_t* cr, cairo_font_face_t* fontFace, const Font& font);

// Writes the run's glyphs as text into the context's vector target. The context has the face
// (cairoFontFace), the font matrix (font space y-down, the run's font matrix and size) and the
// options set; `glyphs` holds the run's first `count` glyphs at their places in user space (and
// is scratch room from here on). `textMatrixNudge` is the canvas's turn of nudges, kept from call
// to call.
void showRun(cairo_t* cr, const GlyphRun& run, const std::shared_ptr<const FreeTypeFace>& face,
             const std::vector<char32_t>& ownCharacters, std::vector<cairo_glyph_t>& glyphs, size_t count,
             const cairo_matrix_t& fontMatrix, unsigned& textMatrixNudge);

// Whether a lone glyph of the run's font that shows no ink, at `position`, may be written as part
// of the run to the same effect as a run of its own (Canvas::takesBlankGlyphAlong). Sets the
// run's face and font matrix into the context.
bool takesBlankGlyphAlong(cairo_t* cr, const GlyphRun& run, GlyphID glyph, Point position);

// The width the writer gives a glyph in em (advance in font units).
double pdfWidth(double advance, double unitsPerEm);

}  // namespace cairo_pdf_text

}  // namespace kn
