// The step from a glyph run to Cairo's PDF text: the text each glyph is given, and the calls that
// make Cairo 1.16's PDF writer place every glyph where the run has it (cairo_pdf_text.hpp).
#include "platform/native/graphics/cairo_pdf_text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <cairo-ft.h>
#include <unicode/uchar.h>

#include "platform/native/core/unicode.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn::cairo_pdf_text {

namespace {

const cairo_user_data_key_t faceKey{};

// Whether the text is valid UTF-8; `ascii` tells whether it is ASCII throughout.
bool isValidUtf8(const std::string& text, bool& ascii) {
    ascii = false;
    bool wide = false;  // a character beyond ASCII seen
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // ASCII eight bytes at a time.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        wide = true;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    ascii = !wide;
    return true;
}

bool isCharacterStart(const std::string& text, size_t offset) {
    return offset == 0 || offset == text.size() ||
           (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

// Cairo's clusters for the run into `clusters`; false when the cluster map does not fit the text
// (the caller then uses one cluster for everything). Glyph clusters are read in text order: from
// the end for a backward run.
bool cairoClusters(const GlyphRun& run, size_t glyphCount, bool& backward, std::vector<cairo_text_cluster_t>& clusters) {
    const auto& c = run.clusters;
    backward = false;
    clusters.clear();
    if (c.size() != glyphCount || glyphCount == 0) return false;
    const bool ascending = std::is_sorted(c.begin(), c.end());
    const bool descending = !ascending && std::is_sorted(c.rbegin(), c.rend());
    if (!ascending && !descending) return false;
    backward = !ascending;
    const size_t n = c.size();
    const auto build = [&](auto ordered) {
        if (ordered(n - 1) >= run.text.size()) return false;
        // Each cluster starts where the one before ends: its start is checked as that one's end.
        if (!isCharacterStart(run.text, ordered(0))) return false;
        // At most one cluster a glyph: written in place, then cut to the clusters made.
        clusters.resize(n);
        cairo_text_cluster_t* out = clusters.data();
        size_t made = 0;
        size_t i = 0;
        while (i < n) {
            const uint32_t cluster = ordered(i);
            size_t j = i + 1;
            while (j < n && ordered(j) == cluster) ++j;
            const size_t start = made == 0 ? 0 : cluster;
            const size_t end = j < n ? ordered(j) : run.text.size();
            if (!isCharacterStart(run.text, end)) {
                clusters.clear();
                return false;
            }
            out[made++] = {static_cast<int>(end - start), static_cast<int>(j - i)};
            i = j;
        }
        clusters.resize(made);
        return true;
    };
    const uint32_t* data = c.data();
    if (backward) return build([data, n](size_t k) { return data[n - 1 - k]; });
    return build([data](size_t k) { return data[k]; });
}

}  // namespace

const cairo_font_options_t* unhintedFontOptions() {
    static const cairo_font_options_t* const options = [] {
        cairo_font_options_t* made = cairo_font_options_create();
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
        return made;
    }();
    return options;
}

cairo_font_face_t* cairoFontFace(const std::shared_ptr<const FreeTypeFace>& face, bool second) {
    struct Entry {
        const FreeTypeFace* key;
        bool second;
        cairo_font_face_t* fontFace;
        uint64_t lastUse;
    };
    static std::mutex mutex;
    static std::vector<Entry> entries;
    static uint64_t clock = 0;
    constexpr size_t capacity = 64;

    std::lock_guard lock(mutex);
    ++clock;
    for (Entry& e : entries)
        if (e.key == face.get() && e.second == second) {
            e.lastUse = clock;
            return cairo_font_face_reference(e.fontFace);
        }
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(
        face->face(), second ? FreeTypeFace::loadFlags | FT_LOAD_NO_AUTOHINT : FreeTypeFace::loadFlags);
    if (cairo_font_face_status(fontFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(fontFace);
        return nullptr;
    }
    auto* keep = new std::shared_ptr<const FreeTypeFace>(face);
    if (cairo_font_face_set_user_data(fontFace, &faceKey, keep, [](void* data) {
            delete static_cast<std::shared_ptr<const FreeTypeFace>*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete keep;
        cairo_font_face_destroy(fontFace);
        return nullptr;
    }
    if (entries.size() >= capacity) {
        auto oldest = std::min_element(entries.begin(), entries.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        cairo_font_face_destroy(oldest->fontFace);
        entries.erase(oldest);
    }
    entries.push_back({face.get(), second, fontFace, clock});
    return cairo_font_face_reference(fontFace);
}

double pdfWidth(double advance, double unitsPerEm) {
    return std::floor(advance / unitsPerEm * writer.widthUnits) / writer.widthUnits;
}

namespace {

// Where a face's glyphs go to a second Cairo font face (cairoFontFace).
constexpr unsigned secondFontFaceGlyphs = writer.subsetGlyphs / 2;

// What the PDF writer needs to know of a face's glyphs, made once per Cairo font face: whether a
// glyph's outline has no point (its metrics are then empty at every size), looked up as glyphs ask.
const cairo_user_data_key_t faceFactsKey{};

struct FaceFacts {
    std::mutex outlineMutex;
    std::vector<uint8_t> outline;  // 0: not looked up, 1: no point, 2: points or no outline
    std::mutex advanceMutex;
    std::vector<double> advances;  // Cairo's own advances (em), NaN where not looked up
    std::once_flag widthsOnce;
    std::vector<double> widths;  // the PDF's width of each glyph (em), as Cairo writes it
};

// The width a PDF gives a glyph: its advance cut to whole thousandths of an em, as Cairo writes a
// font's widths.


// The PDF widths of every glyph of the face, worked out once for the face.
const std::vector<double>& pdfWidths(FaceFacts& facts, const FreeTypeFace& face) {
    std::call_once(facts.widthsOnce, [&facts, &face] {
        const std::vector<uint16_t>& advances = face.storedAdvances();
        const double unitsPerEm = face.unitsPerEm();
        facts.widths.resize(advances.size());
        for (size_t g = 0; g < advances.size(); ++g) facts.widths[g] = pdfWidth(advances[g], unitsPerEm);
    });
    return facts.widths;
}

FaceFacts* faceFacts(cairo_font_face_t* fontFace, const FreeTypeFace& face) {
    if (auto* made = static_cast<FaceFacts*>(cairo_font_face_get_user_data(fontFace, &faceFactsKey))) return made;
    auto facts = std::make_unique<FaceFacts>();
    if (face.face()->num_glyphs > 0) {
        facts->outline.assign(static_cast<size_t>(face.face()->num_glyphs), 0);
        facts->advances.assign(static_cast<size_t>(face.face()->num_glyphs), NAN);
    }
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto* made = static_cast<FaceFacts*>(cairo_font_face_get_user_data(fontFace, &faceFactsKey))) return made;
    if (cairo_font_face_set_user_data(fontFace, &faceFactsKey, facts.get(),
                                      [](void* data) { delete static_cast<FaceFacts*>(data); }) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return facts.release();
}

// Whether the glyph's outline has no point; false for glyphs without an outline (bitmaps) and
// glyphs FreeType cannot load.
bool hasEmptyOutline(cairo_t* cr, FaceFacts& facts, const FreeTypeFace& face, unsigned long glyph) {
    if (glyph >= facts.outline.size()) return false;
    {
        std::lock_guard lock(facts.outlineMutex);
        if (facts.outline[glyph] != 0) return facts.outline[glyph] == 1;
    }
    cairo_scaled_font_t* scaledFont = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_status(scaledFont) != CAIRO_STATUS_SUCCESS) return false;
    bool empty = false;
    {
        const auto guard = face.lock();
        FT_Face ftFace = cairo_ft_scaled_font_lock_face(scaledFont);
        if (!ftFace) return false;
        if (FT_Load_Glyph(ftFace, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            empty = ftFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE && ftFace->glyph->outline.n_points == 0;
        cairo_ft_scaled_font_unlock_face(scaledFont);
    }
    std::lock_guard lock(facts.outlineMutex);
    facts.outline[glyph] = empty ? 1 : 2;
    return empty;
}

// A cluster of a run in glyph order: `glyphCount` glyphs from `glyphStart` that show `byteLength`
// bytes of the text from `byteStart`.
struct TextSpan {
    size_t glyphStart = 0;
    size_t glyphCount = 0;
    size_t byteStart = 0;
    size_t byteLength = 0;
    // The font's space glyph standing for another character (a no-break space): its text goes to
    // Cairo with the cluster beside it (see settleGlyphTexts).
    bool withNeighbour = false;
};

// The spans of Cairo's clusters (in text order, read from the run's end when backward).
void spansOfClusters(const std::vector<cairo_text_cluster_t>& clusters, size_t glyphCount, bool backward,
                     std::vector<TextSpan>& spans) {
    spans.clear();
    size_t glyph = backward ? glyphCount : 0;
    size_t byte = 0;
    for (const cairo_text_cluster_t& cluster : clusters) {
        const auto glyphs = static_cast<size_t>(cluster.num_glyphs);
        const auto bytes = static_cast<size_t>(cluster.num_bytes);
        if (backward) {
            glyph -= glyphs;
            spans.push_back({glyph, glyphs, byte, bytes});
        } else {
            spans.push_back({glyph, glyphs, byte, bytes});
            glyph += glyphs;
        }
        byte += bytes;
    }
    if (backward) std::reverse(spans.begin(), spans.end());
}

// The text of glyphs that come without usable text: each glyph's own character (a glyph without one
// shows no text), one span a glyph. Cairo finds no character for a glyph by itself.
void ownCharacterSpans(const cairo_glyph_t* glyphs, size_t count, const std::vector<char32_t>& own, std::string& text,
                       std::vector<TextSpan>& spans) {
    text.clear();
    spans.clear();
    for (size_t i = 0; i < count; ++i) {
        const size_t before = text.size();
        const unsigned long glyph = glyphs[i].index;
        const char32_t c = glyph < own.size() ? own[glyph] : FreeTypeFace::noCharacter;
        if (c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) text += unicode::utf8(c);
        spans.push_back({i, 1, before, text.size() - before});
    }
}

// What decides a glyph's text in a PDF (runs whose text is not ASCII throughout; others are written
// as they come). Cairo's PDF writer gives each glyph of a font subset one text in the subset's map of
// characters (ToUnicode), which every reader that reads the map takes for every use of the glyph: the
// text of the glyph's first cluster of one glyph and one character, or else the glyph's own
// character. A later cluster that says otherwise gets an ActualText span, which such readers never
// see. HarfBuzz draws a default-ignorable character (U+200B, U+FEFF, the joiners, a variation
// selector, a soft hyphen that breaks no line) with the font's space glyph at no advance, so a
// tracking label's U+FEFF made every word space of its font read as U+FEFF. Therefore:
// - default-ignorable characters add no text to glyphs that other characters use. A cluster of only
//   such characters keeps no text, and its glyphs without ink are left out; in a cluster with other
//   characters they leave its text, and its inkless glyphs are left out (its first glyph is kept
//   when none has ink). A cluster that holds a glyph the font gives no character of its own (a
//   ligature, such as an emoji sequence's) keeps its whole text: that glyph stands for all of it. A
//   glyph that is the font's own for the one ignorable character of its cluster keeps that text.
// - the font's space glyph standing for one other character (a no-break space the font draws with
//   it) is marked to go to Cairo with the cluster beside it: its text is then an ActualText span,
//   and its entry in the map stays a space.
// Leaving out a glyph without ink changes no page: every glyph is placed on its own. The kept glyphs
// take the first `count` places of `glyphs`, and spans and text are replaced (the text written to
// `settled`); false when no glyph or text changed (spans may still be marked).
bool settleGlyphTexts(cairo_t* cr, FaceFacts* facts, const FreeTypeFace& face, const std::vector<char32_t>& own,
                      cairo_glyph_t* glyphs, size_t& count, const std::string& text, bool backward,
                      std::vector<TextSpan>& spans, std::string& settled) {
    const auto ownOf = [&own](unsigned long glyph) { return glyph < own.size() ? own[glyph] : FreeTypeFace::noCharacter; };
    const auto inkless = [&](unsigned long glyph) { return facts && hasEmptyOutline(cr, *facts, face, glyph); };
    thread_local std::vector<uint8_t> keepGlyph;
    thread_local std::vector<ptrdiff_t> spanText;  // per span: -1 for its text as it is, else its entry in texts
    thread_local std::vector<std::string> texts;
    thread_local std::vector<std::pair<char32_t, size_t>> characters;  // code point and byte length
    bool changed = false;
    keepGlyph.assign(count, 1);
    spanText.assign(spans.size(), -1);
    texts.clear();
    for (size_t k = 0; k < spans.size(); ++k) {
        TextSpan& span = spans[k];
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + span.byteStart);
        if (std::all_of(bytes, bytes + span.byteLength, [](unsigned char b) { return b < 0x80; })) continue;
        characters.clear();
        bool ignorable = false;
        for (size_t i = 0; i < span.byteLength;) {
            const unsigned char b = bytes[i];
            const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
            for (size_t j = 1; j < length && i + j < span.byteLength; ++j) c = (c << 6) | (bytes[i + j] & 0x3F);
            ignorable = ignorable || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
            characters.emplace_back(c, length);
            i += length;
        }
        const size_t end = std::min(span.glyphStart + span.glyphCount, count);
        if (span.glyphStart >= end) continue;
        const unsigned long first = glyphs[span.glyphStart].index;
        if (!ignorable) {
            span.withNeighbour = span.glyphCount == 1 && characters.size() == 1 && ownOf(first) == U' ';
            continue;
        }
        if (span.glyphCount == 1 && characters.size() == 1 && ownOf(first) == characters[0].first) continue;
        std::string visible;
        size_t at = 0;
        for (const auto& [c, length] : characters) {
            if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
                visible.append(reinterpret_cast<const char*>(bytes) + at, length);
            at += length;
        }
        size_t kept = 0;
        bool sequence = false;  // a kept glyph the font gives no character of its own
        size_t lastKept = span.glyphStart;
        for (size_t g = span.glyphStart; g < end; ++g) {
            if (inkless(glyphs[g].index)) {
                keepGlyph[g] = 0;
                continue;
            }
            ++kept;
            lastKept = g;
            sequence = sequence || ownOf(glyphs[g].index) == FreeTypeFace::noCharacter;
        }
        if (kept == 0 && !visible.empty()) {
            keepGlyph[span.glyphStart] = 1;
            kept = 1;
            lastKept = span.glyphStart;
            sequence = ownOf(first) == FreeTypeFace::noCharacter;
        }
        changed = true;
        if (sequence) continue;  // the whole text, with the glyphs kept
        const size_t visibleCharacters = static_cast<size_t>(
            std::count_if(visible.begin(), visible.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
        span.withNeighbour = kept == 1 && visibleCharacters == 1 && visible != " " && ownOf(glyphs[lastKept].index) == U' ';
        spanText[k] = static_cast<ptrdiff_t>(texts.size());
        texts.push_back(std::move(visible));
    }
    if (!changed) return false;
    // The kept glyphs, and where each glyph's successors begin among them.
    thread_local std::vector<size_t> keptBefore;
    keptBefore.resize(count + 1);
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        keptBefore[i] = n;
        if (keepGlyph[i]) glyphs[n++] = glyphs[i];
    }
    keptBefore[count] = n;
    count = n;
    // The text anew, cluster by cluster in text order (from the run's end when backward).
    thread_local std::vector<TextSpan> made;
    made.clear();
    settled.clear();
    for (size_t step = 0; step < spans.size(); ++step) {
        const size_t k = backward ? spans.size() - 1 - step : step;
        const TextSpan& span = spans[k];
        const size_t from = keptBefore[std::min(span.glyphStart, keptBefore.size() - 1)];
        const size_t to = keptBefore[std::min(span.glyphStart + span.glyphCount, keptBefore.size() - 1)];
        if (to == from) continue;  // nothing of it is written
        TextSpan settledSpan{from, to - from, settled.size(), 0, span.withNeighbour};
        if (spanText[k] < 0)
            settled.append(text, span.byteStart, span.byteLength);
        else
            settled += texts[static_cast<size_t>(spanText[k])];
        settledSpan.byteLength = settled.size() - settledSpan.byteStart;
        made.push_back(settledSpan);
    }
    if (backward) std::reverse(made.begin(), made.end());
    spans.swap(made);
    return true;
}

// Cairo's own advance of each glyph of a run, in em: what its PDF writer adds up for the place it
// takes a glyph to be at. The writer measures the glyphs it embeds with the face's scaled font of one
// unit (no hinting), so these are that font's advances, looked up once per glyph of a face.
void cairoAdvances(FaceFacts& facts, cairo_font_face_t* fontFace, const cairo_glyph_t* glyphs, size_t count,
                   std::vector<double>& advances) {
    advances.resize(count);
    std::lock_guard lock(facts.advanceMutex);
    cairo_scaled_font_t* unit = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const unsigned long glyph = glyphs[i].index;
        double* known = glyph < facts.advances.size() ? &facts.advances[glyph] : nullptr;
        if (known && !std::isnan(*known)) {
            advances[i] = *known;
            continue;
        }
        if (!unit) {
            cairo_matrix_t identity;
            cairo_matrix_init_identity(&identity);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            unit = cairo_scaled_font_create(fontFace, &identity, &identity, options);
            cairo_font_options_destroy(options);
        }
        double advance = NAN;
        if (cairo_scaled_font_status(unit) == CAIRO_STATUS_SUCCESS) {
            cairo_glyph_t one{glyph, 0, 0};
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(unit, &one, 1, &extents);
            if (cairo_scaled_font_status(unit) == CAIRO_STATUS_SUCCESS) advance = extents.x_advance;
        }
        advances[i] = advance;
        if (known) *known = advance;
    }
    if (unit) cairo_scaled_font_destroy(unit);
}

// How far a piece's text matrix lies from its first glyph, in user space.
struct Shift {
    double x = 0, y = 0;
};

// A glyph handed to Cairo off its own place (user space): a blank glyph, or the glyph after it.
struct Displacement {
    size_t glyph = 0;
    double x = 0, y = 0;
};

// Cairo writing a piece from its text matrix, `shift` em along the baseline from its first glyph.
struct Writing {
    double cairo = 0;     // Cairo's place: its own advances and the moves it wrote
    double pen = 0;       // a viewer's place: the PDF's widths and the same moves
    double advanced = 0;  // Cairo's own advances alone
    long moved = 0;       // Cairo has moved a glyph (a word wide: the writing is copied glyph by glyph)
};

// The scratch arrays of placedPieces, kept by each thread from run to run and reached once a run
// (a thread's own variable costs a lookup at every use in a shared library).
struct PieceScratch {
    std::vector<double> placeU, placeV, widthOf, handed, kept;
    std::vector<Writing> after;
    std::vector<Writing> trialAfter[2];
    // The writing of the blank and the glyphs after it up to the one that asked for the blank's
    // moves in each trial, and where the best trial so far hands them.
    std::vector<Writing> trialUpTo[2];
    std::vector<double> bestHanded;
};

// Kept out of line: inlined, the compiler may work the thread's storage out again wherever a
// loop uses the arrays (a call to the dynamic linker each time, in a shared library).
[[gnu::noinline]] PieceScratch& pieceScratch() {
    thread_local PieceScratch scratch;
    return scratch;
}

// Where a PDF places glyphs: Cairo writes a run's glyphs as strings whose glyphs advance by the
// font's widths, which it writes in whole thousandths of an em (cut, not rounded). It keeps its own
// place by its own advances, and where a glyph lies 2.5 thousandths of an em or more off that place
// it moves it there by whole thousandths (rounded), keeping the rest of the difference; a smaller
// difference it leaves. A new call with the text matrix of the one before goes on from where Cairo
// last was. The glyphs are therefore written in pieces, each from a text matrix of its own (which
// Cairo writes exactly): a piece goes on while every glyph, with the moves Cairo writes, lies within
// `tolerance` device units of its place. A kerned pair or a spaced glyph is one of Cairo's moves and
// goes on in the same piece where the move places it closely enough; a glyph whose move Cairo might
// round either way, or that would make Cairo write a place of its own (off the baseline, or ten em
// away), starts a piece. A piece's text matrix need not lie on its first glyph: where `centred`,
// the text matrix of every piece but the run's first lies amid the drifts of its glyphs before
// Cairo's first move, so that a piece holds glyphs that drift either way by up to twice the
// tolerance from one another (about three times as many at text sizes as when every piece starts on
// its first glyph). `shifts` gets, for each piece, how far its text matrix lies from its first glyph
// (user space). `own` holds Cairo's advances of the glyphs (em).
//
// A blank glyph (`blank`: a space without ink, which text extractors read as a break between words
// and not by its place) is handed to Cairo where Cairo's place is, moved by a whole number of
// thousandths of its own choosing, and lies off its place by that and the drift: Cairo then writes
// the moves of both the blank and the glyph after it as the canvas chooses them. Where a glyph would
// lie too far from its place, the blank before it in the piece takes a move of three thousandths or
// more and the glyph after the blank the rest (Cairo writes no smaller move), so that the glyph after
// the blank lies on the whole thousandth nearest its place; the piece then goes on instead of a new
// one starting. `displaced` gets these glyphs and how far each is handed off its own place.
template <class Blank>
void placedPieces(cairo_t* cr, const cairo_glyph_t* glyphs, size_t count, const FreeTypeFace& face,
                  const cairo_matrix_t& fontMatrix, const std::vector<double>& own, const std::vector<double>* pdfWidthsOfFace,
                  bool centred, const Blank& blank,
                  std::vector<size_t>& starts, std::vector<Shift>& shifts, std::vector<Displacement>& displaced) {
    constexpr double tolerance = 0.0095;  // device units (points of a PDF page)
    constexpr double margin = 0.001;      // thousandths of an em: a move Cairo might round either way
    // The difference Cairo moves a glyph by (units of its moves), the distance across the baseline
    // within which a glyph surely keeps the piece's baseline, and the distance along it within which
    // it surely takes no text position of its own (em).
    constexpr double moveFrom = static_cast<double>(writer.smallestMove) - 0.5;
    constexpr double onBaseline = writer.sameBaseline / 2;
    constexpr double withinReach = writer.farMove - 1;
    starts.assign(1, 0);
    shifts.assign(1, {0, 0});
    displaced.clear();
    const std::vector<uint16_t>& advances = face.storedAdvances();
    const double unitsPerEm = face.unitsPerEm();
    // Text space (em along the font's axes, as Cairo's text matrix has it) from user space, and
    // device units from text space, for distances.
    cairo_matrix_t toText = fontMatrix;
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    toDevice.x0 = toDevice.y0 = 0;
    cairo_matrix_t textToDevice;
    cairo_matrix_multiply(&textToDevice, &fontMatrix, &toDevice);
    if (advances.empty() || unitsPerEm <= 0 || own.size() < count || cairo_matrix_invert(&toText) != CAIRO_STATUS_SUCCESS) {
        for (size_t i = 1; i < count; ++i) {
            starts.push_back(i);
            shifts.push_back({0, 0});
        }
        return;
    }
    // Device units of distances in text space: along the baseline, across it, and of any vector.
    const double unitAlong = std::hypot(textToDevice.xx, textToDevice.yx);
    const double unitAcross = std::hypot(textToDevice.xy, textToDevice.yy);
    const double tolerance2 = tolerance * tolerance;
    const auto distance2 = [&textToDevice](double u, double v) {
        const double x = textToDevice.xx * u + textToDevice.xy * v, y = textToDevice.yx * u + textToDevice.yy * v;
        return x * x + y * y;
    };
    // Each glyph's place in text space and the PDF's width of it (em).
    PieceScratch& scratch = pieceScratch();
    std::vector<double>& placeUs = scratch.placeU;
    std::vector<double>& placeVs = scratch.placeV;
    std::vector<double>& widthsOf = scratch.widthOf;
    placeUs.resize(count);
    placeVs.resize(count);
    widthsOf.resize(count);
    // The arrays' elements, reached without the thread's storage at every glyph.
    double* const placeU = placeUs.data();
    double* const placeV = placeVs.data();
    double* const widthOf = widthsOf.data();
    const double* const faceWidths =
        pdfWidthsOfFace && pdfWidthsOfFace->size() == advances.size() ? pdfWidthsOfFace->data() : nullptr;
    for (size_t i = 0; i < count; ++i) {
        const double x = glyphs[i].x, y = glyphs[i].y;
        placeU[i] = toText.xx * x + toText.xy * y;
        placeV[i] = toText.yx * x + toText.yy * y;
        const unsigned long glyph = glyphs[i].index;
        if (glyph >= advances.size()) {
            widthOf[i] = 0;
        } else {
            widthOf[i] = faceWidths ? faceWidths[glyph] : pdfWidth(advances[glyph], unitsPerEm);
        }
    }
    // Where each glyph of the piece is handed to Cairo off its place (NaN: on it), from the piece's
    // text matrix (em along the baseline), and the writing after each glyph.
    std::vector<double>& handedOf = scratch.handed;
    std::vector<Writing>& afters = scratch.after;
    handedOf.assign(count, NAN);
    afters.resize(count);
    double* const handed = handedOf.data();
    Writing* const after = afters.data();
    // Advances `w` to glyph i (after the piece's first); false where Cairo would write a place of
    // its own for it (off the baseline, or ten em away) or its writing cannot be foreseen.
    const auto advance = [&](Writing& w, size_t first, size_t i, double shift, double& u, double& v) {
        const double previous = own[i - 1];
        w.cairo += previous;
        w.advanced += previous;
        w.pen += widthOf[i - 1];
        u = placeU[i] - placeU[first] - shift;
        v = placeV[i] - placeV[first];
        return std::isfinite(u) && std::isfinite(v) && std::isfinite(w.cairo) && std::abs(v) <= onBaseline &&
               std::abs(u - w.advanced) <= withinReach && std::abs(u - w.cairo) <= withinReach;
    };
    // Glyph i handed where Cairo's place is, less `move` thousandths: Cairo writes that move.
    const auto writeMoved = [&](Writing& w, size_t i, long move) {
        handed[i] = w.cairo + static_cast<double>(move) / -writer.moveUnits;
        if (move != 0) {
            w.cairo += static_cast<double>(move) / -writer.moveUnits;
            w.pen += static_cast<double>(move) / -writer.moveUnits;
            w.moved = 1;
        }
    };
    // Whether Cairo leaves glyph i where its place is, moving it by none (its place and Cairo's
    // within 2.5 thousandths of an em, not near enough to it to round either way).
    const auto unmoved = [&](double u, const Writing& w) { return std::abs(-writer.moveUnits * (u - w.cairo)) < moveFrom - margin; };
    // Writes glyph i (after the piece's first) into `w` from its own place; false where it would not
    // lie within the tolerance or Cairo's writing cannot be foreseen. A blank glyph that Cairo would
    // not move is handed where Cairo's place is, wherever that lies from its own. `error` gets the
    // square of how far the glyph lies from its place (device units; none for such a blank glyph).
    const auto write = [&](Writing& w, size_t first, size_t i, double shift, double& error) {
        double u = 0, v = 0;
        error = 0;
        if (!advance(w, first, i, shift, u, v)) return false;
        if (blank(i) && unmoved(u, w)) {
            writeMoved(w, i, 0);
            return true;
        }
        handed[i] = NAN;
        const double delta = -writer.moveUnits * (u - w.cairo);
        const double size = std::abs(delta);
        if (std::abs(size - moveFrom) < margin) return false;
        if (size > moveFrom && std::abs(size - std::floor(size) - 0.5) < margin) return false;
        // Under 2.5 thousandths Cairo writes no move (a rounding of two or less).
        long rounded = size < moveFrom ? 0 : std::lround(delta);
        if (std::labs(rounded) < writer.smallestMove) rounded = 0;
        if (rounded != 0) {
            w.cairo += static_cast<double>(rounded) / -writer.moveUnits;
            w.pen += static_cast<double>(rounded) / -writer.moveUnits;
            w.moved = 1;
        }
        error = distance2(w.pen - u, -v);
        return error <= tolerance2;
    };
    size_t first = 0;
    double shift = 0;         // the piece's shift along the baseline (em)
    bool settled = true;      // the shift no longer changes: the run's first piece, or Cairo moved a glyph
    size_t chosen = 0;        // the last glyph of the piece whose move the canvas chose
    // Before Cairo's first move: the ranges of the glyphs' drifts from the widths and from Cairo's
    // advances (em along the baseline), and the largest drift off the baseline.
    double low = 0, high = 0, ownLow = 0, ownHigh = 0, across = 0;
    double widths = 0, advanced = 0;  // the widths and Cairo's advances from the piece's first glyph
    Writing writing;
    after[0] = writing;
    // The glyphs of the piece handed off their places, now that its shift is known.
    const auto finishPiece = [&](size_t end) {
        shifts.back() = {fontMatrix.xx * shift, fontMatrix.yx * shift};
        for (size_t i = first + 1; i < end; ++i) {
            if (std::isnan(handed[i])) continue;
            const double off = handed[i] - (placeU[i] - placeU[first] - shift);
            displaced.push_back({i, fontMatrix.xx * off, fontMatrix.yx * off});
        }
    };
    const auto startPiece = [&](size_t i) {
        finishPiece(i);
        starts.push_back(i);
        shifts.push_back({0, 0});
        first = i;
        chosen = i;
        shift = 0;
        settled = !centred;
        low = high = ownLow = ownHigh = across = 0;
        widths = advanced = 0;
        writing = Writing{};
        after[i] = writing;
    };
    // The piece goes on to glyph i through the moves of the blank glyph before it: the blank
    // nearest before i whose move the canvas may still choose, and the glyph after the blank, are
    // moved so that the glyph after the blank lies on the whole thousandth nearest its place (or the
    // next one, whichever keeps the glyphs up to i closer to their places).
    size_t resume = 0;  // the last glyph throughBlank has written
    const auto throughBlank = [&](size_t i) {
        // The blank: one that Cairo would not move.
        size_t s = i;
        Writing plain;
        double u = 0, v = 0;
        for (;;) {
            if (s <= chosen + 1 || s <= first + 1) return false;
            --s;
            if (!blank(s)) continue;
            plain = after[s - 1];
            if (advance(plain, first, s, shift, u, v) && unmoved(u, plain)) break;
        }
        // The thousandths (as Cairo writes a move) that bring the glyph after the blank to its place.
        if (!advance(plain, first, s + 1, shift, u, v)) return false;
        const double needed = writer.moveUnits * (plain.pen - u);
        if (!std::isfinite(needed) || std::abs(needed) > writer.moveUnits) return false;
        // Of the two, the one that keeps the glyphs after the blank within the tolerance furthest, up
        // to the next blank (which may choose its own moves), else the one keeping them closer.
        // The trials write where they hand the glyphs: kept, to be written again as chosen.
        // They reach no further than the next blank.
        size_t reachable = i + 1;
        while (reachable < count && !blank(reachable) && std::isfinite(own[reachable - 1])) ++reachable;
        std::vector<double>& kept = scratch.kept;
        kept.assign(handed + s, handed + reachable);
        double bestError = INFINITY;
        size_t bestReach = 0;
        // Each trial's writing of the glyphs after i: the chosen one's is what the glyphs after i
        // come to when written on from i, so the piece goes on after them.
        std::vector<Writing>* const trialAfter = scratch.trialAfter;
        std::vector<Writing>* const trialUpTo = scratch.trialUpTo;
        std::vector<double>& bestHanded = scratch.bestHanded;
        size_t best = 0;
        const double candidates[] = {std::floor(needed), std::ceil(needed)};
        for (size_t c = 0; c < 2; ++c) {
            // A whole number of thousandths needed is one candidate, not two alike.
            if (c == 1 && candidates[1] == candidates[0]) break;
            const long k = std::lround(candidates[c]);
            // Cairo writes no move of one or two thousandths: the blank takes three the other way.
            const long blankMove = k == 0 || std::labs(k) >= writer.smallestMove ? 0 : k > 0 ? -writer.smallestMove : writer.smallestMove;
            const long nextMove = k - blankMove;
            Writing w = after[s - 1];
            double gu = 0, gv = 0;
            std::vector<Writing>& upTo = trialUpTo[c];
            upTo.clear();
            if (!advance(w, first, s, shift, gu, gv)) continue;
            writeMoved(w, s, blankMove);
            upTo.push_back(w);
            if (!advance(w, first, s + 1, shift, gu, gv)) continue;
            writeMoved(w, s + 1, nextMove);
            upTo.push_back(w);
            double error = distance2(w.pen - gu, -gv);
            if (error > tolerance2) continue;
            size_t reach = s + 1;
            bool fits = true;
            for (size_t j = s + 2; j <= i; ++j) {
                double glyphError = 0;
                fits = write(w, first, j, shift, glyphError);
                if (!fits) break;
                upTo.push_back(w);
                error = std::max(error, glyphError);
                reach = j;
            }
            if (!fits) continue;
            trialAfter[c].clear();
            for (size_t j = i + 1; j < reachable; ++j) {
                double glyphError = 0;
                if (!write(w, first, j, shift, glyphError)) break;
                trialAfter[c].push_back(w);
                reach = j;
            }
            if (reach > bestReach || (reach == bestReach && error < bestError)) {
                bestReach = reach;
                bestError = error;
                best = c;
                // Where the trial hands the blank and the glyphs up to i (those after i stay on
                // their places).
                bestHanded.assign(handed + s, handed + i + 1);
            }
        }
        std::copy(kept.begin(), kept.end(), handed + s);
        if (!std::isfinite(bestError)) return false;
        // The chosen trial's writing and handing of the blank and the glyphs up to i.
        std::copy(bestHanded.begin(), bestHanded.end(), handed + s);
        std::copy(trialUpTo[best].begin(), trialUpTo[best].end(), after + s);
        Writing w = trialUpTo[best].back();
        // The glyphs after i up to the trial's reach lie within the tolerance as the trial wrote
        // them (no blank among them: their handing stays as it was).
        for (size_t j = i + 1; j <= bestReach; ++j) {
            w = trialAfter[best][j - i - 1];
            after[j] = w;
        }
        writing = w;
        resume = std::max(bestReach, i);
        chosen = s + 1;
        settled = true;
        return true;
    };
    for (size_t i = 1; i < count; ++i) {
        if (!std::isfinite(own[i - 1])) {  // an advance Cairo could not give
            startPiece(i);
            continue;
        }
        widths += widthOf[i - 1];
        advanced += own[i - 1];
        const double along = placeU[i] - placeU[first], off = std::abs(placeV[i] - placeV[first]);
        if (!settled) {
            // The text matrix amid the drifts with this glyph's, where Cairo then moves none of the
            // piece's glyphs and every one lies within the tolerance. A blank glyph is handed where
            // Cairo's place is: its drift from the widths does not count.
            const bool isBlank = blank(i);
            const double newLow = isBlank ? low : std::min(low, along - widths);
            const double newHigh = isBlank ? high : std::max(high, along - widths);
            const double newOwnLow = std::min(ownLow, along - advanced);
            const double newOwnHigh = std::max(ownHigh, along - advanced);
            const double newAcross = std::max(across, off);
            const double centre = (newLow + newHigh) / 2;
            const bool fits = std::isfinite(along) && std::isfinite(off) && newAcross <= onBaseline &&
                              writer.moveUnits * std::max(std::abs(newOwnHigh - centre), std::abs(newOwnLow - centre)) <
                                  moveFrom - margin &&
                              std::abs(centre) * unitAlong <= tolerance &&
                              (newHigh - newLow) / 2 * unitAlong + newAcross * unitAcross <= tolerance;
            if (fits) {
                shift = centre;
                low = newLow;
                high = newHigh;
                ownLow = newOwnLow;
                ownHigh = newOwnHigh;
                across = newAcross;
                writing.cairo = writing.advanced = advanced;
                writing.pen = widths;
                handed[i] = isBlank ? advanced : NAN;
                after[i] = writing;
                continue;
            }
        }
        // Where the text matrix is: Cairo's writing of this glyph foreseen.
        Writing next = writing;
        double error = 0;
        if (write(next, first, i, shift, error)) {
            writing = next;
            after[i] = writing;
            if (writing.moved) {
                settled = true;
            } else {
                if (std::isnan(handed[i])) {
                    low = std::min(low, along - widths);
                    high = std::max(high, along - widths);
                }
                ownLow = std::min(ownLow, along - advanced);
                ownHigh = std::max(ownHigh, along - advanced);
                across = std::max(across, off);
            }
            continue;
        }
        if (throughBlank(i)) {
            i = resume;  // the glyphs up to it are written
            continue;
        }
        startPiece(i);
    }
    finishPiece(count);
    if (starts.size() == 1) return;
    // Cairo leaves out a call whose glyphs' boxes miss the clip, text and all: a piece none of whose
    // glyphs lies within the clip (two device units in) goes with the piece before it (the first
    // with the one after it), whose glyphs keep the text whole. Its own glyphs show no ink there.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    const double left = std::min(x1, x2) + 2, right = std::max(x1, x2) - 2, top = std::min(y1, y2) + 2,
                 bottom = std::max(y1, y2) - 2;
    const auto inside = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            double x = glyphs[i].x, y = glyphs[i].y;
            cairo_user_to_device(cr, &x, &y);
            if (x >= left && x <= right && y >= top && y <= bottom) return true;
        }
        return false;
    };
    std::vector<size_t> kept;
    std::vector<Shift> keptShifts;
    kept.reserve(starts.size());
    keptShifts.reserve(starts.size());
    bool firstInside = false;
    for (size_t p = 0; p < starts.size(); ++p) {
        const size_t end = p + 1 < starts.size() ? starts[p + 1] : count;
        const bool within = inside(starts[p], end);
        if (kept.empty()) {
            kept.push_back(starts[p]);
            keptShifts.push_back(shifts[p]);
            firstInside = within;
        } else if (within && !firstInside && kept.size() == 1) {
            firstInside = true;  // the pieces so far start with this one's glyphs
        } else if (within) {
            kept.push_back(starts[p]);
            keptShifts.push_back(shifts[p]);
        }
    }
    starts = std::move(kept);
    shifts = std::move(keptShifts);
}


// The texts that the font subsets of a PDF document give its glyphs, as the writer decides them
// (cairo_pdf_text.hpp): the first text handed with a glyph alone in its cluster. Kept with the
// document's surface while it is written, for each Cairo font face: a state for each glyph, and the
// texts that are not the glyph's own character.
struct FaceTexts {
    enum State : uint8_t { none, ownCharacter, other };
    std::vector<uint8_t> states;
    std::unordered_map<unsigned long, std::string> others;
};

struct SubsetTexts {
    std::unordered_map<const cairo_font_face_t*, FaceTexts> faces;
    // The face asked for last, and its texts (runs of one face follow one another).
    const cairo_font_face_t* lastFace = nullptr;
    FaceTexts* lastTexts = nullptr;

    FaceTexts& of(const cairo_font_face_t* face, size_t glyphLimit) {
        if (face != lastFace) {
            lastTexts = &faces[face];
            lastFace = face;
        }
        if (lastTexts->states.size() < glyphLimit) lastTexts->states.resize(glyphLimit, FaceTexts::none);
        return *lastTexts;
    }
};

const cairo_user_data_key_t subsetTextsKey{};

SubsetTexts* subsetTextsOf(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_PDF) return nullptr;
    if (auto* made = static_cast<SubsetTexts*>(cairo_surface_get_user_data(target, &subsetTextsKey))) return made;
    auto made = std::make_unique<SubsetTexts>();
    if (cairo_surface_set_user_data(target, &subsetTextsKey, made.get(),
                                    [](void* data) { delete static_cast<SubsetTexts*>(data); }) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return made.release();
}

// Whether the text is the one character c.
bool isCharacterText(std::string_view text, char32_t c) {
    if (c == FreeTypeFace::noCharacter || c == 0 || !unicode::isValidScalar(c)) return false;
    if (text.size() == 1) return static_cast<unsigned char>(text[0]) == c;
    char buffer[4];
    size_t length = 0;
    if (c < 0x80) {
        return false;
    } else if (c < 0x800) {
        buffer[length++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        buffer[length++] = static_cast<char>(0xE0 | (c >> 12));
        buffer[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        buffer[length++] = static_cast<char>(0xF0 | (c >> 18));
        buffer[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buffer[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    if (c >= 0x80) buffer[length++] = static_cast<char>(0x80 | (c & 0x3F));
    return text == std::string_view(buffer, length);
}

// Whether the glyph's subset of the face gives it the text (taking it when it gives none yet).
bool takesText(FaceTexts& texts, unsigned long glyph, std::string_view wanted, bool own) {
    if (glyph >= texts.states.size()) return true;
    uint8_t& state = texts.states[glyph];
    switch (state) {
    case FaceTexts::none:
        state = own ? FaceTexts::ownCharacter : FaceTexts::other;
        if (!own) texts.others[glyph] = std::string(wanted);
        return true;
    case FaceTexts::ownCharacter: return own;
    default: {
        const auto found = texts.others.find(glyph);
        return !own && found != texts.others.end() && found->second == wanted;
    }
    }
}

// Whether the glyph's subset of the face gives it the text, or none yet.
bool couldTakeText(const FaceTexts& texts, unsigned long glyph, std::string_view wanted, bool own) {
    if (glyph >= texts.states.size()) return true;
    switch (texts.states[glyph]) {
    case FaceTexts::none: return true;
    case FaceTexts::ownCharacter: return own;
    default: {
        const auto found = texts.others.find(glyph);
        return !own && found != texts.others.end() && found->second == wanted;
    }
    }
}

// The glyphs that go to the face's second Cairo font face so that their text is their own: a glyph
// alone in its cluster whose text differs from the one its subset of the first font face already
// gives it, where the second one's subset gives it none or the same (a third text stays an
// ActualText span). Marks them in `second` and notes every text the subsets take.
// The second font face is made when a glyph first asks for it (`secondFace`, a reference the caller
// releases).
bool glyphsOfOwnText(SubsetTexts& subsets, cairo_font_face_t* firstFace, const std::shared_ptr<const FreeTypeFace>& face,
                     cairo_font_face_t*& secondFace, size_t glyphLimit, const std::vector<char32_t>& own, const cairo_glyph_t* glyphs, size_t count,
                     const std::string& text, const std::vector<TextSpan>& spans, std::vector<uint8_t>& second) {
    second.clear();
    FaceTexts& first = subsets.of(firstFace, glyphLimit);
    uint8_t* const states = first.states.data();
    FaceTexts* other = nullptr;
    bool any = false;
    for (size_t k = 0; k < spans.size(); ++k) {
        const TextSpan& span = spans[k];
        // The clusters Cairo maps: one glyph with text, not joined to a neighbour.
        if (span.glyphCount != 1 || span.byteLength == 0 || span.glyphStart >= count || span.withNeighbour ||
            (k > 0 && spans[k - 1].withNeighbour) || (k + 1 < spans.size() && spans[k + 1].withNeighbour)) {
            continue;
        }
        const unsigned long glyph = glyphs[span.glyphStart].index;
        const char32_t c = glyph < own.size() ? own[glyph] : FreeTypeFace::noCharacter;
        // A letter of ASCII text its subset already gives the glyph.
        if (span.byteLength == 1 && glyph < glyphLimit && states[glyph] == FaceTexts::ownCharacter &&
            static_cast<unsigned char>(text[span.byteStart]) == c) {
            continue;
        }
        const std::string_view wanted(text.data() + span.byteStart, span.byteLength);
        const bool ownText = isCharacterText(wanted, c);
        if (takesText(first, glyph, wanted, ownText)) continue;
        if (!secondFace && !(secondFace = cairoFontFace(face, true))) return any;
        if (!other) other = &subsets.faces[secondFace];
        if (other->states.size() < glyphLimit) other->states.resize(glyphLimit, FaceTexts::none);
        if (!couldTakeText(*other, glyph, wanted, ownText)) continue;
        takesText(*other, glyph, wanted, ownText);
        if (second.empty()) second.assign(count, 0);
        second[span.glyphStart] = 1;
        any = true;
    }
    return any;
}

}  // namespace

namespace {

// The scratch arrays of showRun, kept by each thread from run to run and reached once a run.
struct RunScratch {
    std::vector<cairo_text_cluster_t> clusters;
    std::vector<TextSpan> spans;
    std::string ownText, settledText;
    std::vector<size_t> starts, stretchStarts;
    std::vector<Shift> shifts, stretchShifts;
    std::vector<uint8_t> ownTextFace, blankState, mapped;
    std::vector<double> ownAdvances, stretchAdvances;
    std::vector<Displacement> displaced, stretchDisplaced;
};

// Kept out of line, as pieceScratch.
[[gnu::noinline]] RunScratch& runScratch() {
    thread_local RunScratch scratch;
    return scratch;
}

}  // namespace

void showRun(cairo_t* cr, const GlyphRun& run, const std::shared_ptr<const FreeTypeFace>& face,
             const std::vector<char32_t>& ownCharacters, std::vector<cairo_glyph_t>& glyphs, size_t count,
             const cairo_matrix_t& fontMatrix, unsigned& textMatrixNudge) {
    RunScratch& scratch = runScratch();
    std::vector<cairo_text_cluster_t>& clusters = scratch.clusters;
    const size_t glyphLimit = run.font.glyphCount();
    // Vector targets write each glyph's text as the run gives it; a run without usable text gives
    // each glyph its own character. The glyphs are written in pieces that each start from a text
    // matrix of their own, on or near their first glyph (placedPieces), each piece's text the text
    // of the clusters whose first glyph it holds.
    std::vector<TextSpan>& spans = scratch.spans;
    std::string& ownText = scratch.ownText;
    std::vector<size_t>& starts = scratch.starts;
    std::vector<Shift>& shifts = scratch.shifts;
    bool backward = false;
    bool ascii = false;
    const std::string* text = &run.text;
    FaceFacts* drawnFacts = nullptr;
    cairo_font_face_t* drawn = cairo_get_font_face(cr);
    if (drawn) drawnFacts = faceFacts(drawn, *face);
    if (run.text.empty() || !isValidUtf8(run.text, ascii)) {
        ownCharacterSpans(glyphs.data(), count, ownCharacters, ownText, spans);
        text = &ownText;
    } else {
        if (cairoClusters(run, count, backward, clusters)) {
            spansOfClusters(clusters, count, backward, spans);
        } else {
            backward = false;
            spans.assign(1, {0, count, 0, run.text.size()});
        }
        std::string& settledText = scratch.settledText;
        if (!ascii && settleGlyphTexts(cr, drawnFacts, *face, ownCharacters, glyphs.data(), count, run.text, backward,
                                       spans, settledText)) {
            text = &settledText;
            if (count == 0) return;
        }
    }
    // Glyphs of the second font face go in pieces of their own, each from its first glyph: the pieces
    // of such a face start on their first glyphs. A face of many glyphs draws its glyphs from
    // secondFontFaceGlyphs on through it; another face the glyphs of a text their subset of the first
    // face already gives another glyph text (glyphsOfOwnText).
    const bool bigFace = glyphLimit > secondFontFaceGlyphs;
    std::vector<uint8_t>& ownTextFace = scratch.ownTextFace;
    bool ownTexts = false;
    cairo_font_face_t* alternate = nullptr;
    // Per span: a glyph alone in its cluster that runs written before have mapped to the one ASCII
    // character of the cluster, which Cairo writes alike with its text or without it.
    std::vector<uint8_t>& mapped = scratch.mapped;
    mapped.assign(spans.size(), 0);
    if (!bigFace && drawn) {
        if (SubsetTexts* subsets = subsetTextsOf(cr)) {
            const uint8_t* const states = subsets->of(drawn, glyphLimit).states.data();
            size_t mappedSpans = 0;
            for (size_t k = 0; k < spans.size(); ++k) {
                const TextSpan& s = spans[k];
                if (s.glyphCount != 1 || s.byteLength != 1 || s.withNeighbour || s.glyphStart >= count) continue;
                const unsigned long glyph = glyphs[s.glyphStart].index;
                mapped[k] = glyph < glyphLimit && glyph < ownCharacters.size() && states[glyph] == FaceTexts::ownCharacter &&
                            static_cast<unsigned char>((*text)[s.byteStart]) == ownCharacters[glyph];
                mappedSpans += mapped[k];
            }
            // A run all of whose glyphs are mapped so takes no text of a subset anew.
            if (mappedSpans < spans.size()) {
                ownTexts = glyphsOfOwnText(*subsets, drawn, face, alternate, glyphLimit, ownCharacters, glyphs.data(), count,
                                           *text, spans, ownTextFace);
            }
        }
    }
    // Held while the run is written.
    const std::unique_ptr<cairo_font_face_t, void (*)(cairo_font_face_t*)> heldAlternate(alternate, cairo_font_face_destroy);
    const bool twoFaces = bigFace || ownTexts;
    const auto onSecond = [&](size_t i) {
        return bigFace ? glyphs[i].index >= secondFontFaceGlyphs : ownTextFace[i] != 0;
    };
    // Cairo's advances of the glyphs, looked up through the font face that writes each glyph: its
    // subsets then measure the glyph with the same scaled font, which already holds it.
    std::vector<double>& ownAdvances = scratch.ownAdvances;
    ownAdvances.clear();
    if (drawnFacts && !twoFaces) cairoAdvances(*drawnFacts, drawn, glyphs.data(), count, ownAdvances);
    // The second font face, made when a stretch of its glyphs asks for it.
    std::unique_ptr<cairo_font_face_t, void (*)(cairo_font_face_t*)> secondFace(nullptr, cairo_font_face_destroy);
    FaceFacts* secondFacts = nullptr;
    const auto secondFaceFacts = [&]() -> FaceFacts* {
        if (!secondFace) {
            secondFace.reset(bigFace ? cairoFontFace(face, true) : alternate ? cairo_font_face_reference(alternate) : nullptr);
            if (secondFace) secondFacts = faceFacts(secondFace.get(), *face);
        }
        return secondFacts;
    };
    const std::vector<double>* widths = drawnFacts ? &pdfWidths(*drawnFacts, *face) : nullptr;
    // The blank glyphs: a cluster of its own whose text is a space, its outline without a point
    // (looked up as the pieces ask).
    std::vector<uint8_t>& blankState = scratch.blankState;  // 0: not blank, 1: a space not looked up, 2: blank
    blankState.assign(count, 0);
    uint8_t* const blankStates = blankState.data();
    const char* const textBytes = text->data();
    for (const TextSpan& s : spans)
        if (s.glyphCount == 1 && s.byteLength == 1 && s.glyphStart < count && textBytes[s.byteStart] == ' ')
            blankStates[s.glyphStart] = 1;
    const auto blankFrom = [&](size_t from) {
        return [&, from](size_t i) {
            uint8_t& state = blankStates[from + i];
            if (state == 1) state = drawnFacts && hasEmptyOutline(cr, *drawnFacts, *face, glyphs[from + i].index) ? 2 : 0;
            return state == 2;
        };
    };
    std::vector<Displacement>& displaced = scratch.displaced;
    if (!twoFaces) {
        placedPieces(cr, glyphs.data(), count, *face, fontMatrix, ownAdvances, widths, true, blankFrom(0), starts, shifts,
                     displaced);
    } else {
        // Each stretch of one face's glyphs is placed from its own first glyph, as Cairo writes it.
        std::vector<size_t>& stretchStarts = scratch.stretchStarts;
        std::vector<Shift>& stretchShifts = scratch.stretchShifts;
        std::vector<Displacement>& stretchDisplaced = scratch.stretchDisplaced;
        std::vector<double>& stretchAdvances = scratch.stretchAdvances;
        starts.clear();
        shifts.clear();
        displaced.clear();
        for (size_t from = 0; from < count;) {
            const bool second = onSecond(from);
            size_t to = from + 1;
            while (to < count && onSecond(to) == second) ++to;
            stretchAdvances.clear();
            if (FaceFacts* facts = !drawnFacts ? nullptr : second ? secondFaceFacts() : drawnFacts)
                cairoAdvances(*facts, second ? secondFace.get() : drawn, glyphs.data() + from, to - from, stretchAdvances);
            placedPieces(cr, glyphs.data() + from, to - from, *face, fontMatrix, stretchAdvances, widths, false,
                         blankFrom(from), stretchStarts, stretchShifts, stretchDisplaced);
            for (size_t k = 0; k < stretchStarts.size(); ++k) {
                starts.push_back(from + stretchStarts[k]);
                shifts.push_back(stretchShifts[k]);
            }
            for (Displacement d : stretchDisplaced) {
                d.glyph += from;
                displaced.push_back(d);
            }
            from = to;
        }
    }
    for (const Displacement& d : displaced) {
        glyphs[d.glyph].x += d.x;
        glyphs[d.glyph].y += d.y;
    }
    // The first elements of the nudged text matrices, made as the pieces ask for them.
    constexpr unsigned nudges = writer.textMatrixNudges;
    std::array<double, nudges> nudged{};
    nudged[0] = fontMatrix.xx;
    unsigned nudgesMade = 1;
    size_t span = 0;
    for (size_t p = 0; p < starts.size(); ++p) {
        const size_t first = starts[p];
        const size_t end = p + 1 < starts.size() ? starts[p + 1] : count;
        // The text matrix differs from the last pieces' by units in the last place of its first
        // element: the PDF then places this piece's first glyph by its own text matrix. Sixteen
        // nudges in turn: Cairo leaves out a call that shows no ink (a space of its own), and the
        // piece after it must still differ from the last one written.
        textMatrixNudge = (textMatrixNudge + 1) % nudges;
        while (nudgesMade <= textMatrixNudge) {
            nudged[nudgesMade] = std::nextafter(nudged[nudgesMade - 1], INFINITY);
            ++nudgesMade;
        }
        cairo_matrix_t pieceMatrix = fontMatrix;
        pieceMatrix.xx = nudged[textMatrixNudge];
        if (twoFaces) {
            if (cairo_font_face_t* pieceFace = cairoFontFace(face, onSecond(first))) {
                cairo_set_font_face(cr, pieceFace);
                cairo_font_face_destroy(pieceFace);
            }
        }
        cairo_set_font_matrix(cr, &pieceMatrix);
        // Cairo writes the piece's text matrix at its first glyph.
        glyphs[first].x += shifts[p].x;
        glyphs[first].y += shifts[p].y;
        clusters.clear();
        size_t low = text->size(), high = 0;
        while (span < spans.size() && spans[span].glyphStart + spans[span].glyphCount <= first) ++span;
        // A piece whose every cluster is a glyph already mapped to its text goes without its text.
        if (!twoFaces && !backward) {
            size_t k = span;
            while (k < spans.size() && spans[k].glyphStart < end && spans[k].glyphStart >= first && mapped[k]) ++k;
            const bool neighbourBefore = span > 0 && spans[span - 1].withNeighbour;
            if (k > span && !neighbourBefore && (k == spans.size() || spans[k].glyphStart >= end) &&
                spans[k - 1].glyphStart + spans[k - 1].glyphCount == end && spans[span].glyphStart == first) {
                cairo_show_glyphs(cr, glyphs.data() + first, static_cast<int>(end - first));
                continue;
            }
        }
        bool joinNext = false;  // the cluster before goes to Cairo with the next one
        for (size_t k = span; k < spans.size() && spans[k].glyphStart < end; ++k) {
            const TextSpan& s = spans[k];
            const size_t from = std::max(s.glyphStart, first), to = std::min(s.glyphStart + s.glyphCount, end);
            // A cluster split between pieces shows its text with its first glyph.
            const size_t bytes = s.glyphStart >= first ? s.byteLength : 0;
            if (bytes > 0) {
                low = std::min(low, s.byteStart);
                high = std::max(high, s.byteStart + bytes);
            }
            const cairo_text_cluster_t cluster{static_cast<int>(bytes), static_cast<int>(to - from)};
            // The space glyph standing for another character joins the cluster beside it in the piece
            // (settleGlyphTexts).
            if ((joinNext || s.withNeighbour) && !clusters.empty()) {
                clusters.back().num_bytes += cluster.num_bytes;
                clusters.back().num_glyphs += cluster.num_glyphs;
                joinNext = false;
                continue;
            }
            joinNext = s.withNeighbour;
            clusters.push_back(cluster);
        }
        if (high <= low) low = high = 0;
        if (high == 0 && text->empty()) {
            cairo_show_glyphs(cr, glyphs.data() + first, static_cast<int>(end - first));
            continue;
        }
        if (backward) std::reverse(clusters.begin(), clusters.end());
        cairo_show_text_glyphs(cr, text->data() + low, static_cast<int>(high - low), glyphs.data() + first,
                               static_cast<int>(end - first), clusters.data(), static_cast<int>(clusters.size()),
                               backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t(0));
    }
}

cairo_matrix_t useRunFont(cairo_t* cr, cairo_font_face_t* fontFace, const Font& font) {
    cairo_set_font_face(cr, fontFace);
    cairo_font_face_destroy(fontFace);
    const double size = font.size();
    const AffineTransform& m = font.matrix();
    cairo_matrix_t fontMatrix;
    cairo_matrix_init(&fontMatrix, m.a * size, m.b * size, -m.c * size, -m.d * size, 0, 0);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_set_font_options(cr, unhintedFontOptions());
    return fontMatrix;
}

bool takesBlankGlyphAlong(cairo_t* cr, const GlyphRun& run, GlyphID glyph, Point position) {
    // Cairo writes the glyphs of consecutive calls into one text object: two calls write what one
    // does, as long as neither would be left out on its own. A call is left out when its glyphs'
    // boxes, rounded out to whole device units, miss the clip: the box of a glyph without ink is a
    // point, which rounds to nothing on a whole unit.
    const size_t count = std::min(run.glyphs.size(), run.positions.size());
    if (count == 0 || run.text.empty()) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_PDF || cairo_get_group_target(cr) != target) return false;
    if (glyph >= run.font.glyphCount()) return false;
    // The face drawGlyphs draws the run on once the glyph is taken along.
    thread_local std::vector<GlyphID> along;
    along.assign(run.glyphs.begin(), run.glyphs.begin() + static_cast<std::ptrdiff_t>(count));
    along.push_back(glyph);
    std::shared_ptr<const FreeTypeFace> face = run.font.freeTypeFaceFor(along);
    if (!face || !face->isValid()) return false;
    if (auto copy = face->pdfCopy()) face = std::move(copy);  // the face drawGlyphs draws on this target
    cairo_font_face_t* fontFace = cairoFontFace(face);
    if (!fontFace) return false;
    const cairo_matrix_t fontMatrix = useRunFont(cr, fontFace, run.font);
    const double size = run.font.size();
    const AffineTransform& m = run.font.matrix();
    FaceFacts* facts = faceFacts(fontFace, *face);
    if (!facts || !hasEmptyOutline(cr, *facts, *face, glyph)) return false;

    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (!((ctm.xy == 0 && ctm.yx == 0) || (ctm.xx == 0 && ctm.yy == 0))) return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    const double left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
    // The blank glyph: a point off every whole unit, well within the clip.
    double x = position.x + m.tx, y = position.y + m.ty;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    cairo_user_to_device(cr, &x, &y);
    const auto offWholeUnits = [](double v) {
        const double fraction = v - std::floor(v);
        return fraction > 0.01 && fraction < 0.99;
    };
    if (!offWholeUnits(x) || !offWholeUnits(y) || x < left + 2 || x > right - 2 || y < top + 2 || y > bottom - 2) return false;
    // The run: a glyph with an outline whose origin lies deeper within the clip than the font's box
    // (and an em more) reaches from it.
    const Rect box = run.font.boundingBox();
    double reach = (std::max({std::abs(box.origin.x), std::abs(box.origin.x + box.size.width), std::abs(box.origin.y),
                              std::abs(box.origin.y + box.size.height)}) /
                        std::max(std::abs(size), 1e-9) +
                    1) *
                   std::max(std::abs(fontMatrix.xx) + std::abs(fontMatrix.xy), std::abs(fontMatrix.yx) + std::abs(fontMatrix.yy)) *
                   std::max(std::abs(ctm.xx) + std::abs(ctm.xy), std::abs(ctm.yx) + std::abs(ctm.yy));
    if (!std::isfinite(reach)) return false;
    reach += 2;
    const size_t glyphLimit = run.font.glyphCount();
    for (size_t i = 0; i < count; ++i) {
        if (run.glyphs[i] >= glyphLimit) continue;
        double gx = run.positions[i].x + m.tx, gy = run.positions[i].y + m.ty;
        if (!std::isfinite(gx) || !std::isfinite(gy)) continue;
        cairo_user_to_device(cr, &gx, &gy);
        if (gx < left + reach || gx > right - reach || gy < top + reach || gy > bottom - reach) continue;
        if (!hasEmptyOutline(cr, *facts, *face, run.glyphs[i])) return true;
    }
    return false;
}

}  // namespace kn::cairo_pdf_text
