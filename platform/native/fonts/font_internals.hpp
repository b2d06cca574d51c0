#pragma once
// Internal state of the font layer, shared by font_file.cpp, font.cpp and system_fonts.cpp.
// Not for use outside platform/native/fonts.
#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/embedded_face.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/true_type_outlines.hpp"

namespace kn {

// Table tags the layer reads itself.
inline constexpr uint32_t tagHead = HB_TAG('h', 'e', 'a', 'd');
inline constexpr uint32_t tagGvar = HB_TAG('g', 'v', 'a', 'r');

struct FontInstance;

// One face of a font file.
struct FontFaceData {
    unsigned index = 0;
    hb_face_t* face = nullptr;
    unsigned upem = 1000;
    unsigned glyphCount = 0;
    // xMin, yMin, xMax and yMax of the 'head' table, in font units (all 0 when the table is short).
    std::array<int16_t, 4> headBox{};
    std::vector<uint32_t> tableTags;
    std::set<uint32_t> tableTagSet;
    std::vector<hb_ot_var_axis_info_t> axes;
    struct NamedInstance {
        std::vector<double> coordinates;  // every axis, 'fvar' order
        unsigned subfamilyNameID = 0;
        std::optional<unsigned> postScriptNameID;
    };
    std::vector<NamedInstance> namedInstances;
    // The TrueType outline tables of a face that lists 'glyf' (else null), read without HarfBuzz
    // (see true_type_outlines.hpp).
    std::unique_ptr<const true_type::FaceTables> trueTypeOutlines;

    // Whether glyph `glyph` is a TrueType glyph whose stored bytes cannot hold the points its contours
    // claim: HarfBuzz finds no outline in it either, but only after making room for every point
    // (up to 65,536 for each call).
    bool outlineDataTooShort(unsigned glyph) const;

    // The coordinates of every axis, 'fvar' order, at the axis defaults.
    std::vector<double> defaultCoordinates() const;
    // The coordinates of every axis for axis values: a value from the map (its default when missing
    // or not a number), clamped to the axis range. Tags the face has no axis for are ignored.
    std::vector<double> coordinatesFor(const FontVariation& values) const;
    // Axis tag → value of coordinates of every axis.
    FontVariation variationAt(const std::vector<double>& coordinates) const;

    // The face as re-written for FreeType and Cairo, made once on first use (or taken from the copy
    // kept for `key`, see drawing_copies.hpp); when the face cannot be re-written, a warning naming
    // `label` goes to standard error.
    const EmbeddedFace& embedded(const std::string& label, const std::string& key) const;
    mutable std::once_flag embeddedOnce;
    mutable EmbeddedFace embeddedFace;

    // Whether the face's outlines take so many bytes (StoredFaceBytes::storedLength or more) that it
    // is drawn from copies of the glyphs drawn only (see Font::freeTypeFaceFor), not from a copy of
    // every glyph.
    bool drawsFromGlyphCopies = false;
    // A drawing copy of `glyphs` (ascending, below glyphCount) and of the glyphs they may be
    // substituted by, or an earlier copy for `key` that holds them all; a warning naming `label`
    // goes to standard error when the face cannot be re-written.
    std::shared_ptr<const drawing_copies::GlyphsCopy> glyphsCopy(std::vector<unsigned> glyphs, const std::string& label,
                                                                 const std::string& key) const;

    // Instances by coordinates, shared while alive.
    mutable std::mutex instancesMutex;
    mutable std::map<std::vector<double>, std::weak_ptr<const FontInstance>> instances;

    ~FontFaceData();
};

struct FontFile::Private {
    std::filesystem::path path;
    std::string identity;  // canonical path (files) or a unique key (memory)
    // The file's bytes: those held in memory, or a mapped copy of a big file (see MappedFileCopy)
    // that the blob owns.
    std::span<const uint8_t> bytes;
    std::vector<uint8_t> heldBytes;
    hb_blob_t* blob = nullptr;
    std::vector<std::unique_ptr<FontFaceData>> faces;  // by face index (null for an unusable face)
    std::string problem;  // why the first unusable face was left out
    struct Entry {
        unsigned faceIndex = 0;
        std::optional<unsigned> namedInstance;
        FontVariation variation;
    };
    std::vector<Entry> entries;

    ~Private();
};

// One face at one variation: the HarfBuzz font and, on demand, the FreeType face.
struct FontInstance {
    std::shared_ptr<const FontFile> file;
    const FontFaceData* face = nullptr;
    std::vector<double> coordinates;  // every axis, 'fvar' order; empty for a static face
    std::optional<unsigned> namedInstance;
    hb_font_t* font = nullptr;
    // The font's horizontal extents (ascender, descender, line gap) in HarfBuzz units, read once:
    // the font is immutable, and every line laid out asks for them.
    hb_font_extents_t hExtents{};

    mutable std::once_flag freeTypeOnce;
    mutable std::shared_ptr<const FreeTypeFace> freeType;
    mutable std::atomic<bool> freeTypeMade{false};

    // A face that draws from copies of some glyphs (FontFaceData::drawsFromGlyphCopies): the glyphs
    // prepared for drawing, and the face of the last copy made with the glyphs it holds.
    mutable std::mutex glyphsMutex;
    mutable std::vector<unsigned> preparedGlyphs;  // ascending
    mutable std::shared_ptr<const drawing_copies::GlyphsCopy> glyphsCopy;
    mutable std::shared_ptr<const FreeTypeFace> glyphsFace;
    mutable unsigned glyphsFacesMade = 0;
    // The glyphs face for the glyphs it holds and `more`, made anew when it lacks one of them; null
    // once so many have been made that the face of every glyph serves.
    std::shared_ptr<const FreeTypeFace> faceForGlyphs(const std::vector<unsigned>& more) const;

    // The extents of a glyph in the font's units, none for a glyph without any; each glyph's read
    // from HarfBuzz once and kept: a glyph chart asks for every glyph's twice (the empty glyphs of
    // its lexicon, the ink of its cell), and the extents of a CFF glyph are its outline drawn. The
    // first few glyphs read are kept one by one (a font list's sample asks for a handful of each of
    // hundreds of fonts); a font asked for more gets a table of all its glyphs.
    bool glyphExtents(unsigned glyph, hb_glyph_extents_t& extents) const;

    ~FontInstance();

    // The shared instance of `face` of `file` at `coordinates`.
    static std::shared_ptr<const FontInstance> get(const std::shared_ptr<const FontFile>& file, unsigned faceIndex,
                                                   std::vector<double> coordinates);

private:
    struct ReadExtents {
        hb_glyph_extents_t extents{};
        bool found = false;
    };
    static constexpr size_t kExtentsKeptOneByOne = 256;
    mutable std::mutex extentsMutex_;
    mutable std::map<unsigned, ReadExtents> fewExtents_;  // until more are read
    mutable std::vector<hb_glyph_extents_t> extents_;
    mutable std::vector<uint8_t> extentsRead_;  // 0: not read, 1: read, 2: read, none
};

struct Font::State {
    std::shared_ptr<const FontInstance> instance;
    double size = Font::defaultSize;
    AffineTransform matrix;
    std::vector<FontFeatureSetting> features;
};

// A font of `file`'s face at coordinates.
Font makeFont(const std::shared_ptr<const FontFile>& file, unsigned faceIndex, std::vector<double> coordinates,
              double size, const AffineTransform& matrix = {}, std::vector<FontFeatureSetting> features = {});

// fontconfig's whole configuration, loaded once: what the layer reads installed fonts from, whichever
// configuration is current (see SystemFonts::startWithInterfaceFonts).
FcConfig* wholeFontconfigConfiguration();

// The text of a name ID of a face, English first (see name_table.hpp).
std::optional<std::string> faceNameRecord(hb_face_t* face, unsigned nameID);

}  // namespace kn
