/*
 * Maps font table tags to their names and four-character codes, and names back to tags, from one
 * constant table. Going from a tag uses its enumerator value as the row index, while going from a
 * name searches the rows in turn. The index lookup holds only while the rows stand in the order of
 * the enumeration in the header.
 */
#include "app/typography/font_table_tag.hpp"

#include <array>

namespace kn::font_table_tag {

namespace {

// The name is the enumerator's spelling, which can differ from the characters in the code: OS2 has
// the code 'OS/2', and zapf has 'Zapf' with a capital Z.
struct Row {
    FontTableTag tag;
    std::string_view name;
    // One ASCII byte per character, with a space (0x20) filling up three-letter tags: CFF is 0x43,
    // 0x46, 0x46, 0x20, hence 0x43464620.
    uint32_t code;
};

// Row i must describe enumerator i: OS2 is enumerator 20 and so stands in rows[20]. A new tag
// needs its row at the same position and a larger array size; a size raised without a row still
// compiles and leaves a last row with an empty name and code 0.
constexpr std::array<Row, 74> rows{{
    {FontTableTag::BASE, "BASE", 0x42415345u},
    {FontTableTag::CBDT, "CBDT", 0x43424454u},
    {FontTableTag::CBLC, "CBLC", 0x43424C43u},
    {FontTableTag::CFF, "CFF", 0x43464620u},
    {FontTableTag::CFF2, "CFF2", 0x43464632u},
    {FontTableTag::COLR, "COLR", 0x434F4C52u},
    {FontTableTag::CPAL, "CPAL", 0x4350414Cu},
    {FontTableTag::DSIG, "DSIG", 0x44534947u},
    {FontTableTag::EBDT, "EBDT", 0x45424454u},
    {FontTableTag::EBLC, "EBLC", 0x45424C43u},
    {FontTableTag::EBSC, "EBSC", 0x45425343u},
    {FontTableTag::GDEF, "GDEF", 0x47444546u},
    {FontTableTag::GPOS, "GPOS", 0x47504F53u},
    {FontTableTag::GSUB, "GSUB", 0x47535542u},
    {FontTableTag::HVAR, "HVAR", 0x48564152u},
    {FontTableTag::JSTF, "JSTF", 0x4A535446u},
    {FontTableTag::LTSH, "LTSH", 0x4C545348u},
    {FontTableTag::MATH, "MATH", 0x4D415448u},
    {FontTableTag::MERG, "MERG", 0x4D455247u},
    {FontTableTag::MVAR, "MVAR", 0x4D564152u},
    {FontTableTag::OS2, "OS2", 0x4F532F32u},
    {FontTableTag::PCLT, "PCLT", 0x50434C54u},
    {FontTableTag::STAT, "STAT", 0x53544154u},
    {FontTableTag::SVG, "SVG", 0x53564720u},
    {FontTableTag::VDMX, "VDMX", 0x56444D58u},
    {FontTableTag::VORG, "VORG", 0x564F5247u},
    {FontTableTag::VVAR, "VVAR", 0x56564152u},
    {FontTableTag::zapf, "zapf", 0x5A617066u},
    {FontTableTag::acnt, "acnt", 0x61636E74u},
    {FontTableTag::ankr, "ankr", 0x616E6B72u},
    {FontTableTag::avar, "avar", 0x61766172u},
    {FontTableTag::bdat, "bdat", 0x62646174u},
    {FontTableTag::bhed, "bhed", 0x62686564u},
    {FontTableTag::bloc, "bloc", 0x626C6F63u},
    {FontTableTag::bsln, "bsln", 0x62736C6Eu},
    {FontTableTag::cidg, "cidg", 0x63696467u},
    {FontTableTag::cmap, "cmap", 0x636D6170u},
    {FontTableTag::cvar, "cvar", 0x63766172u},
    {FontTableTag::cvt, "cvt", 0x63767420u},
    {FontTableTag::fdsc, "fdsc", 0x66647363u},
    {FontTableTag::feat, "feat", 0x66656174u},
    {FontTableTag::fmtx, "fmtx", 0x666D7478u},
    {FontTableTag::fond, "fond", 0x666F6E64u},
    {FontTableTag::fpgm, "fpgm", 0x6670676Du},
    {FontTableTag::fvar, "fvar", 0x66766172u},
    {FontTableTag::gasp, "gasp", 0x67617370u},
    {FontTableTag::glyf, "glyf", 0x676C7966u},
    {FontTableTag::gvar, "gvar", 0x67766172u},
    {FontTableTag::hdmx, "hdmx", 0x68646D78u},
    {FontTableTag::head, "head", 0x68656164u},
    {FontTableTag::hhea, "hhea", 0x68686561u},
    {FontTableTag::hmtx, "hmtx", 0x686D7478u},
    {FontTableTag::hsty, "hsty", 0x68737479u},
    {FontTableTag::just, "just", 0x6A757374u},
    {FontTableTag::kern, "kern", 0x6B65726Eu},
    {FontTableTag::kerx, "kerx", 0x6B657278u},
    {FontTableTag::lcar, "lcar", 0x6C636172u},
    {FontTableTag::loca, "loca", 0x6C6F6361u},
    {FontTableTag::ltag, "ltag", 0x6C746167u},
    {FontTableTag::maxp, "maxp", 0x6D617870u},
    {FontTableTag::meta, "meta", 0x6D657461u},
    {FontTableTag::mort, "mort", 0x6D6F7274u},
    {FontTableTag::morx, "morx", 0x6D6F7278u},
    {FontTableTag::name, "name", 0x6E616D65u},
    {FontTableTag::opbd, "opbd", 0x6F706264u},
    {FontTableTag::post, "post", 0x706F7374u},
    {FontTableTag::prep, "prep", 0x70726570u},
    {FontTableTag::prop, "prop", 0x70726F70u},
    {FontTableTag::sbit, "sbit", 0x73626974u},
    {FontTableTag::sbix, "sbix", 0x73626978u},
    {FontTableTag::trak, "trak", 0x7472616Bu},
    {FontTableTag::vhea, "vhea", 0x76686561u},
    {FontTableTag::vmtx, "vmtx", 0x766D7478u},
    {FontTableTag::xref, "xref", 0x78726566u}}};

}  // namespace

// The index is not checked, so the tag must be one of the enumerators. The view refers to a string
// literal and stays valid for the whole run.
std::string_view rawValue(FontTableTag tag) { return rows[static_cast<size_t>(tag)].name; }

// Compares with the enumerator spelling, case included, not with the code's characters: "OS2" is
// found, while "OS/2", "Zapf" and "cvt " give none.
std::optional<FontTableTag> fromRawValue(std::string_view text) {
    for (const Row& row : rows) {
        if (row.name == text) return row.tag;
    }
    return std::nullopt;
}

uint32_t code(FontTableTag tag) { return rows[static_cast<size_t>(tag)].code; }

// Widening from unsigned keeps the value positive: OS2, 0x4F532F32, becomes 1330851634.
int64_t integerCode(FontTableTag tag) { return static_cast<int64_t>(code(tag)); }

const std::vector<FontTableTag>& allCases() {
    // Built on the first call, which C++ makes safe across threads, and then shared, so the
    // returned reference stays valid. The cases come in row order, from BASE to xref.
    static const std::vector<FontTableTag> cases = [] {
        std::vector<FontTableTag> result;
        for (const Row& row : rows) result.push_back(row.tag);
        return result;
    }();
    return cases;
}

}  // namespace kn::font_table_tag
