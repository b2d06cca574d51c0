#pragma once
// Glyph names read straight from a 'post' table, with HarfBuzz's reading of it: version 1.0 names
// the first 258 glyphs with the standard Macintosh names; version 2.0 gives each glyph an index into
// those names or into its own list of length-prefixed names. A name is what HarfBuzz's
// hb_font_get_glyph_name copies from the table (up to a zero byte). Every other version, a table
// too short for its header or its index list, and an index beyond the names the table holds give
// no name: the caller asks HarfBuzz, which may still find one elsewhere (a CFF charset).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kn::post_table {

class GlyphNames {
public:
    // The names of a table held in `data`, which must outlive the reader. Bounds are checked.
    GlyphNames(const uint8_t* data, size_t length);

    // The name of a glyph; absent when the table gives none.
    std::optional<std::string_view> name(unsigned glyph) const;
    // Whether the table can give names at all (version 1.0, or a whole version 2.0 index list).
    bool givesNames() const { return version_ != Version::none; }

private:
    enum class Version { none, standard, indexed };
    Version version_ = Version::none;
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
    unsigned indexedGlyphs_ = 0;
    // Where each of the table's own names begins (at its length byte), in table order.
    std::vector<uint32_t> nameOffsets_;
};

}  // namespace kn::post_table
