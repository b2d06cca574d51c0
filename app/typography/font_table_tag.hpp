#pragma once
// The font tables that can be fetched from a font, each with its four-character code.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kn {

enum class FontTableTag {
    BASE, CBDT, CBLC, CFF, CFF2, COLR, CPAL, DSIG, EBDT, EBLC,
    EBSC, GDEF, GPOS, GSUB, HVAR, JSTF, LTSH, MATH, MERG, MVAR,
    OS2, PCLT, STAT, SVG, VDMX, VORG, VVAR, zapf, acnt, ankr,
    avar, bdat, bhed, bloc, bsln, cidg, cmap, cvar, cvt, fdsc,
    feat, fmtx, fond, fpgm, fvar, gasp, glyf, gvar, hdmx, head,
    hhea, hmtx, hsty, just, kern, kerx, lcar, loca, ltag, maxp,
    meta, mort, morx, name, opbd, post, prep, prop, sbit, sbix,
    trak, vhea, vmtx, xref
};

namespace font_table_tag {

// The case name ("OS2", "cvt").
std::string_view rawValue(FontTableTag tag);
// The case whose name equals the text exactly; none for any other text.
std::optional<FontTableTag> fromRawValue(std::string_view text);
// The table's four-character code, first character in the most significant byte ('OS/2').
uint32_t code(FontTableTag tag);
// The code widened to a signed 64-bit integer.
int64_t integerCode(FontTableTag tag);
const std::vector<FontTableTag>& allCases();

}  // namespace font_table_tag

}  // namespace kn
