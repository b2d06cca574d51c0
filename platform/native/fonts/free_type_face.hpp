#pragma once
// A FreeType face of one font face at one variation, for drawing (Cairo's FreeType font faces).
//
// The face is made from the font file's shared bytes, at the face's collection index, with its
// variation set by FT_Set_Var_Design_Coordinates (every axis, in 'fvar' order). It is unhinted by
// intent: draw with loadFlags. It draws by glyph index only: no character map is selected, since
// Cairo's PDF writer looks a glyph's character up by walking the whole selected map, once for every
// glyph it embeds (seconds for the 65,535 glyphs of a CJK face). Each glyph's own character, read
// from the map once when the face is made, is ownCharacters(); text handed to Cairo gives the rest. FreeType faces are not thread-safe: hand the face to Cairo only
// (cairo_ft_font_face_create_for_ft_face serialises its own use), or hold lock() around any
// direct FreeType call. Keep the shared_ptr alive as long as Cairo may use the face (for example
// with cairo_font_face_set_user_data and a destroy function that releases a heap copy).
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/native/fonts/font_types.hpp"
#include "platform/native/fonts/stored_face_bytes.hpp"

namespace kn {

class FreeTypeFace {
public:
    // The load flags for drawing: no hinting, outlines only.
    static constexpr int32_t loadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

    FT_Face face() const { return face_; }
    // Each glyph's own character: the lowest code point that the face's character map gives it, or
    // noCharacter; one entry per glyph.
    static constexpr char32_t noCharacter = 0xFFFFFFFF;
    const std::vector<char32_t>& ownCharacters() const { return own_; }
    // Each glyph's advance as the face's 'hmtx' stores it, in font units of unitsPerEm(): what a PDF
    // writer reads to make a font's widths. Empty when the face has no 'hmtx'.
    const std::vector<uint16_t>& storedAdvances() const { return advances_; }
    unsigned unitsPerEm() const { return face_ ? face_->units_per_EM : 0; }
    // The design coordinates set on the face, in 'fvar' order (empty for a static face).
    const std::vector<double>& coordinates() const { return coordinates_; }
    // Guards direct FreeType calls on face().
    std::unique_lock<std::mutex> lock() const { return std::unique_lock<std::mutex>(mutex_); }

    // The face that PDFs and other vector targets draw (see static_true_type_copy.hpp): a static
    // TrueType copy of this face when its widths would be cut (an advance that is not a whole
    // number of thousandths of an em) or it stands at an instance of a variable font (the copy then carries the instance's
    // PostScript name); null when the face is drawn as it is: widths already whole, outlines other
    // than TrueType's, bytes kept on disk, or a copy that cannot be made. Made once, when first asked.
    std::shared_ptr<const FreeTypeFace> pdfCopy() const;

    // Made by the font layer; `owner` keeps the bytes alive for the face's life.
    FreeTypeFace(std::shared_ptr<const void> owner, const uint8_t* bytes, size_t length, unsigned faceIndex,
                 std::vector<double> coordinates);
    // The same, reading bytes kept in a file through a stream of its own.
    FreeTypeFace(std::shared_ptr<const StoredFaceBytes> stored, unsigned faceIndex, std::vector<double> coordinates);
    // A face that cannot be given to FreeType, and why: its glyphs are drawn as outlines.
    FreeTypeFace(std::string problem, std::vector<double> coordinates);
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // False when FreeType could not open the face (face() is then null).
    bool isValid() const { return face_ != nullptr; }
    // Why the face is not valid; empty when it is.
    const std::string& problem() const { return problem_; }

private:
    struct StoredStream;
    void prepare();

    std::shared_ptr<const void> owner_;
    const uint8_t* bytes_ = nullptr;  // the bytes of a face read from memory
    size_t length_ = 0;
    unsigned faceIndex_ = 0;
    bool isCopy_ = false;  // a copy made by pdfCopy(), drawn as it is
    mutable std::once_flag copyOnce_;
    mutable std::shared_ptr<const FreeTypeFace> copy_;
    std::unique_ptr<StoredStream> stream_;  // the stream of a face of stored bytes
    FT_Face face_ = nullptr;
    std::vector<double> coordinates_;
    std::vector<char32_t> own_;
    std::vector<uint16_t> advances_;
    std::string problem_;
    mutable std::mutex mutex_;
};

}  // namespace kn
