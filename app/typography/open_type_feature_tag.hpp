/*
 * Defines the closed set of feature tags as an enum, pairs each case with its text in a RawValues
 * specialization, and declares the functions that work on them. Text enters through fromRawValue
 * or tags, which drop what the set does not hold, so code behind them handles enum values only. A
 * tag list is a plain vector in the order its tags were added, while defaultOnTags is a set sorted
 * by enum value, which is declaration order. A new tag needs both an enum case and a table pair.
 */
#pragma once
// The OpenType feature tags that a proof can switch on or off, with their four-letter tags.
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"

namespace kn {

// Declaration order is the order of every list of all tags. The case `case` is spelled `case_`
// in code (a C++ keyword); its raw value is "case".
enum class OpenTypeFeatureTag {
    // Values count up from 0 at aalt, ten to a row, so the first value of a row is ten times the
    // number of rows above it. Moving a case changes the order in which a std::set of tags is
    // walked. In this row c2pc and c2sc turn capitals into petite and small capitals, the
    // counterparts of pcap and smcp, which start from lower-case letters. Only calt is on by
    // default here.
    aalt, afrc, c2pc, c2sc, calt, case_, chws, cpct, cpsp, cswh,
    // The character variants cv01 to cv99 run without a gap, so the value of a variant is its
    // number plus 9: cv01 is 10 and cv99 is 108. What a variant changes is up to each font, so the
    // same number can mean different shapes in two fonts. The number always has two digits: a
    // typed "cv1" matches nothing, and neither does "cv001". There is no cv00, as the numbering of
    // the standard begins at 1.
    cv01, cv02, cv03, cv04, cv05, cv06, cv07, cv08, cv09, cv10,
    cv11, cv12, cv13, cv14, cv15, cv16, cv17, cv18, cv19, cv20,
    cv21, cv22, cv23, cv24, cv25, cv26, cv27, cv28, cv29, cv30,
    cv31, cv32, cv33, cv34, cv35, cv36, cv37, cv38, cv39, cv40,
    cv41, cv42, cv43, cv44, cv45, cv46, cv47, cv48, cv49, cv50,
    cv51, cv52, cv53, cv54, cv55, cv56, cv57, cv58, cv59, cv60,
    cv61, cv62, cv63, cv64, cv65, cv66, cv67, cv68, cv69, cv70,
    cv71, cv72, cv73, cv74, cv75, cv76, cv77, cv78, cv79, cv80,
    cv81, cv82, cv83, cv84, cv85, cv86, cv87, cv88, cv89, cv90,
    // This row ends the variants at cv99, with value 108, and fills its tenth place with dlig.
    // Those are the discretionary ligatures, which isOnByDefault leaves off, unlike the ordinary
    // ones of liga.
    cv91, cv92, cv93, cv94, cv95, cv96, cv97, cv98, cv99, dlig,
    // The order is not strictly alphabetical: hkna comes ahead of hist, and lists of all tags show
    // it that way. Several tags here look alike but differ in kind. hist swaps in historical
    // letter shapes while hlig forms historical ligatures; fwid and hwid choose glyphs of full and
    // half width, while halt adjusts the spacing of full-width glyphs to half width. dnom sets
    // denominator figures and belongs with numr in the next row, whereas frac builds whole
    // fractions by itself.
    dnom, frac, fwid, halt, hkna, hist, hlig, hojo, hwid, ital,
    // The four jp tags select the kanji shapes of successive Japanese standards and stand in order
    // of year, 1978, 1983, 1990 and 2004, so jp04 follows jp90 although it would sort first as
    // text. They are alternatives to one another, yet nothing in a tag list stops two of them from
    // being included together. liga has the value 124 and is on by default. lnum and onum are a
    // pair as well: lining against old-style figures.
    jp78, jp83, jp90, jp04, liga, lnum, nalt, nlck, numr, onum,
    // rlig holds ligatures that a script requires for correct text, which is why it is on by
    // default along with calt and liga; the other tags of this row are off. palt and pwid both
    // lead to proportional widths, palt by adjusting the spacing of glyphs and pwid by replacing
    // them. pnum does this for figures and is the opposite of tnum in the last row.
    ordn, palt, pcap, pkna, pnum, pwid, qwid, rlig, ruby, salt,
    // The stylistic sets ss01 to ss20 start here and run on without a gap, so the value of a set
    // is its number plus 141: ss01 is 142 and ss20 is 161. As with the character variants, their
    // meaning is up to each font. A set usually changes a group of glyphs together, where a
    // character variant concerns one character. The two digits are needed here too, so "ss1" is no
    // tag.
    sinf, smcp, ss01, ss02, ss03, ss04, ss05, ss06, ss07, ss08,
    ss09, ss10, ss11, ss12, ss13, ss14, ss15, ss16, ss17, ss18,
    // The sets end at ss20, the highest number the standard registers, so a typed "ss21" is
    // dropped by tags(). subs and sinf both lower figures, subs as subscripts and sinf as
    // scientific inferiors such as the 2 in a chemical formula. zero is the slashed zero and has
    // the highest value, 169, which makes 170 tags in all.
    ss19, ss20, subs, sups, swsh, titl, tnum, trad, twid, zero
};

// Specializes the general template from raw_value.hpp for this enum, so that kn::rawValue,
// kn::fromRawValue and kn::allCases can serve it. The specialization has to be visible before any
// of them is used with this enum, which is why it stands in the header next to the enum rather
// than in the source file.
template <>
struct RawValues<OpenTypeFeatureTag> {
    // Written out by hand, so renaming the enum does not change this text.
    static constexpr std::string_view typeName = "OpenTypeFeatureTag";
    // Pairs stand in declaration order, so the index of a pair equals the enum value: liga is at
    // 124 in both. The array's length and element type are deduced from the pairs, so a further
    // pair needs no count to be changed. Each text is wrapped in string_view because deduction
    // needs the same type from every element; a bare literal would give a pair of another type and
    // not compile. The compiler does not notice an enum case without a pair. case_ is the one
    // entry whose text differs from its identifier.
    static constexpr std::array table{
        std::pair{OpenTypeFeatureTag::aalt, std::string_view("aalt")},
        std::pair{OpenTypeFeatureTag::afrc, std::string_view("afrc")},
        std::pair{OpenTypeFeatureTag::c2pc, std::string_view("c2pc")},
        std::pair{OpenTypeFeatureTag::c2sc, std::string_view("c2sc")},
        std::pair{OpenTypeFeatureTag::calt, std::string_view("calt")},
        std::pair{OpenTypeFeatureTag::case_, std::string_view("case")},
        std::pair{OpenTypeFeatureTag::chws, std::string_view("chws")},
        std::pair{OpenTypeFeatureTag::cpct, std::string_view("cpct")},
        std::pair{OpenTypeFeatureTag::cpsp, std::string_view("cpsp")},
        std::pair{OpenTypeFeatureTag::cswh, std::string_view("cswh")},
        std::pair{OpenTypeFeatureTag::cv01, std::string_view("cv01")},
        std::pair{OpenTypeFeatureTag::cv02, std::string_view("cv02")},
        std::pair{OpenTypeFeatureTag::cv03, std::string_view("cv03")},
        std::pair{OpenTypeFeatureTag::cv04, std::string_view("cv04")},
        std::pair{OpenTypeFeatureTag::cv05, std::string_view("cv05")},
        std::pair{OpenTypeFeatureTag::cv06, std::string_view("cv06")},
        std::pair{OpenTypeFeatureTag::cv07, std::string_view("cv07")},
        std::pair{OpenTypeFeatureTag::cv08, std::string_view("cv08")},
        std::pair{OpenTypeFeatureTag::cv09, std::string_view("cv09")},
        std::pair{OpenTypeFeatureTag::cv10, std::string_view("cv10")},
        std::pair{OpenTypeFeatureTag::cv11, std::string_view("cv11")},
        std::pair{OpenTypeFeatureTag::cv12, std::string_view("cv12")},
        std::pair{OpenTypeFeatureTag::cv13, std::string_view("cv13")},
        std::pair{OpenTypeFeatureTag::cv14, std::string_view("cv14")},
        std::pair{OpenTypeFeatureTag::cv15, std::string_view("cv15")},
        std::pair{OpenTypeFeatureTag::cv16, std::string_view("cv16")},
        std::pair{OpenTypeFeatureTag::cv17, std::string_view("cv17")},
        std::pair{OpenTypeFeatureTag::cv18, std::string_view("cv18")},
        std::pair{OpenTypeFeatureTag::cv19, std::string_view("cv19")},
        std::pair{OpenTypeFeatureTag::cv20, std::string_view("cv20")},
        std::pair{OpenTypeFeatureTag::cv21, std::string_view("cv21")},
        std::pair{OpenTypeFeatureTag::cv22, std::string_view("cv22")},
        std::pair{OpenTypeFeatureTag::cv23, std::string_view("cv23")},
        std::pair{OpenTypeFeatureTag::cv24, std::string_view("cv24")},
        std::pair{OpenTypeFeatureTag::cv25, std::string_view("cv25")},
        std::pair{OpenTypeFeatureTag::cv26, std::string_view("cv26")},
        std::pair{OpenTypeFeatureTag::cv27, std::string_view("cv27")},
        std::pair{OpenTypeFeatureTag::cv28, std::string_view("cv28")},
        std::pair{OpenTypeFeatureTag::cv29, std::string_view("cv29")},
        std::pair{OpenTypeFeatureTag::cv30, std::string_view("cv30")},
        std::pair{OpenTypeFeatureTag::cv31, std::string_view("cv31")},
        std::pair{OpenTypeFeatureTag::cv32, std::string_view("cv32")},
        std::pair{OpenTypeFeatureTag::cv33, std::string_view("cv33")},
        std::pair{OpenTypeFeatureTag::cv34, std::string_view("cv34")},
        std::pair{OpenTypeFeatureTag::cv35, std::string_view("cv35")},
        std::pair{OpenTypeFeatureTag::cv36, std::string_view("cv36")},
        std::pair{OpenTypeFeatureTag::cv37, std::string_view("cv37")},
        std::pair{OpenTypeFeatureTag::cv38, std::string_view("cv38")},
        std::pair{OpenTypeFeatureTag::cv39, std::string_view("cv39")},
        std::pair{OpenTypeFeatureTag::cv40, std::string_view("cv40")},
        std::pair{OpenTypeFeatureTag::cv41, std::string_view("cv41")},
        std::pair{OpenTypeFeatureTag::cv42, std::string_view("cv42")},
        std::pair{OpenTypeFeatureTag::cv43, std::string_view("cv43")},
        std::pair{OpenTypeFeatureTag::cv44, std::string_view("cv44")},
        std::pair{OpenTypeFeatureTag::cv45, std::string_view("cv45")},
        std::pair{OpenTypeFeatureTag::cv46, std::string_view("cv46")},
        std::pair{OpenTypeFeatureTag::cv47, std::string_view("cv47")},
        std::pair{OpenTypeFeatureTag::cv48, std::string_view("cv48")},
        std::pair{OpenTypeFeatureTag::cv49, std::string_view("cv49")},
        std::pair{OpenTypeFeatureTag::cv50, std::string_view("cv50")},
        std::pair{OpenTypeFeatureTag::cv51, std::string_view("cv51")},
        std::pair{OpenTypeFeatureTag::cv52, std::string_view("cv52")},
        std::pair{OpenTypeFeatureTag::cv53, std::string_view("cv53")},
        std::pair{OpenTypeFeatureTag::cv54, std::string_view("cv54")},
        std::pair{OpenTypeFeatureTag::cv55, std::string_view("cv55")},
        std::pair{OpenTypeFeatureTag::cv56, std::string_view("cv56")},
        std::pair{OpenTypeFeatureTag::cv57, std::string_view("cv57")},
        std::pair{OpenTypeFeatureTag::cv58, std::string_view("cv58")},
        std::pair{OpenTypeFeatureTag::cv59, std::string_view("cv59")},
        std::pair{OpenTypeFeatureTag::cv60, std::string_view("cv60")},
        std::pair{OpenTypeFeatureTag::cv61, std::string_view("cv61")},
        std::pair{OpenTypeFeatureTag::cv62, std::string_view("cv62")},
        std::pair{OpenTypeFeatureTag::cv63, std::string_view("cv63")},
        std::pair{OpenTypeFeatureTag::cv64, std::string_view("cv64")},
        std::pair{OpenTypeFeatureTag::cv65, std::string_view("cv65")},
        std::pair{OpenTypeFeatureTag::cv66, std::string_view("cv66")},
        std::pair{OpenTypeFeatureTag::cv67, std::string_view("cv67")},
        std::pair{OpenTypeFeatureTag::cv68, std::string_view("cv68")},
        std::pair{OpenTypeFeatureTag::cv69, std::string_view("cv69")},
        std::pair{OpenTypeFeatureTag::cv70, std::string_view("cv70")},
        std::pair{OpenTypeFeatureTag::cv71, std::string_view("cv71")},
        std::pair{OpenTypeFeatureTag::cv72, std::string_view("cv72")},
        std::pair{OpenTypeFeatureTag::cv73, std::string_view("cv73")},
        std::pair{OpenTypeFeatureTag::cv74, std::string_view("cv74")},
        std::pair{OpenTypeFeatureTag::cv75, std::string_view("cv75")},
        std::pair{OpenTypeFeatureTag::cv76, std::string_view("cv76")},
        std::pair{OpenTypeFeatureTag::cv77, std::string_view("cv77")},
        std::pair{OpenTypeFeatureTag::cv78, std::string_view("cv78")},
        std::pair{OpenTypeFeatureTag::cv79, std::string_view("cv79")},
        std::pair{OpenTypeFeatureTag::cv80, std::string_view("cv80")},
        std::pair{OpenTypeFeatureTag::cv81, std::string_view("cv81")},
        std::pair{OpenTypeFeatureTag::cv82, std::string_view("cv82")},
        std::pair{OpenTypeFeatureTag::cv83, std::string_view("cv83")},
        std::pair{OpenTypeFeatureTag::cv84, std::string_view("cv84")},
        std::pair{OpenTypeFeatureTag::cv85, std::string_view("cv85")},
        std::pair{OpenTypeFeatureTag::cv86, std::string_view("cv86")},
        std::pair{OpenTypeFeatureTag::cv87, std::string_view("cv87")},
        std::pair{OpenTypeFeatureTag::cv88, std::string_view("cv88")},
        std::pair{OpenTypeFeatureTag::cv89, std::string_view("cv89")},
        std::pair{OpenTypeFeatureTag::cv90, std::string_view("cv90")},
        std::pair{OpenTypeFeatureTag::cv91, std::string_view("cv91")},
        std::pair{OpenTypeFeatureTag::cv92, std::string_view("cv92")},
        std::pair{OpenTypeFeatureTag::cv93, std::string_view("cv93")},
        std::pair{OpenTypeFeatureTag::cv94, std::string_view("cv94")},
        std::pair{OpenTypeFeatureTag::cv95, std::string_view("cv95")},
        std::pair{OpenTypeFeatureTag::cv96, std::string_view("cv96")},
        std::pair{OpenTypeFeatureTag::cv97, std::string_view("cv97")},
        std::pair{OpenTypeFeatureTag::cv98, std::string_view("cv98")},
        std::pair{OpenTypeFeatureTag::cv99, std::string_view("cv99")},
        std::pair{OpenTypeFeatureTag::dlig, std::string_view("dlig")},
        std::pair{OpenTypeFeatureTag::dnom, std::string_view("dnom")},
        std::pair{OpenTypeFeatureTag::frac, std::string_view("frac")},
        std::pair{OpenTypeFeatureTag::fwid, std::string_view("fwid")},
        std::pair{OpenTypeFeatureTag::halt, std::string_view("halt")},
        std::pair{OpenTypeFeatureTag::hkna, std::string_view("hkna")},
        std::pair{OpenTypeFeatureTag::hist, std::string_view("hist")},
        std::pair{OpenTypeFeatureTag::hlig, std::string_view("hlig")},
        std::pair{OpenTypeFeatureTag::hojo, std::string_view("hojo")},
        std::pair{OpenTypeFeatureTag::hwid, std::string_view("hwid")},
        std::pair{OpenTypeFeatureTag::ital, std::string_view("ital")},
        std::pair{OpenTypeFeatureTag::jp78, std::string_view("jp78")},
        std::pair{OpenTypeFeatureTag::jp83, std::string_view("jp83")},
        std::pair{OpenTypeFeatureTag::jp90, std::string_view("jp90")},
        std::pair{OpenTypeFeatureTag::jp04, std::string_view("jp04")},
        std::pair{OpenTypeFeatureTag::liga, std::string_view("liga")},
        std::pair{OpenTypeFeatureTag::lnum, std::string_view("lnum")},
        std::pair{OpenTypeFeatureTag::nalt, std::string_view("nalt")},
        std::pair{OpenTypeFeatureTag::nlck, std::string_view("nlck")},
        std::pair{OpenTypeFeatureTag::numr, std::string_view("numr")},
        std::pair{OpenTypeFeatureTag::onum, std::string_view("onum")},
        std::pair{OpenTypeFeatureTag::ordn, std::string_view("ordn")},
        std::pair{OpenTypeFeatureTag::palt, std::string_view("palt")},
        std::pair{OpenTypeFeatureTag::pcap, std::string_view("pcap")},
        std::pair{OpenTypeFeatureTag::pkna, std::string_view("pkna")},
        std::pair{OpenTypeFeatureTag::pnum, std::string_view("pnum")},
        std::pair{OpenTypeFeatureTag::pwid, std::string_view("pwid")},
        std::pair{OpenTypeFeatureTag::qwid, std::string_view("qwid")},
        std::pair{OpenTypeFeatureTag::rlig, std::string_view("rlig")},
        std::pair{OpenTypeFeatureTag::ruby, std::string_view("ruby")},
        std::pair{OpenTypeFeatureTag::salt, std::string_view("salt")},
        std::pair{OpenTypeFeatureTag::sinf, std::string_view("sinf")},
        std::pair{OpenTypeFeatureTag::smcp, std::string_view("smcp")},
        std::pair{OpenTypeFeatureTag::ss01, std::string_view("ss01")},
        std::pair{OpenTypeFeatureTag::ss02, std::string_view("ss02")},
        std::pair{OpenTypeFeatureTag::ss03, std::string_view("ss03")},
        std::pair{OpenTypeFeatureTag::ss04, std::string_view("ss04")},
        std::pair{OpenTypeFeatureTag::ss05, std::string_view("ss05")},
        std::pair{OpenTypeFeatureTag::ss06, std::string_view("ss06")},
        std::pair{OpenTypeFeatureTag::ss07, std::string_view("ss07")},
        std::pair{OpenTypeFeatureTag::ss08, std::string_view("ss08")},
        std::pair{OpenTypeFeatureTag::ss09, std::string_view("ss09")},
        std::pair{OpenTypeFeatureTag::ss10, std::string_view("ss10")},
        std::pair{OpenTypeFeatureTag::ss11, std::string_view("ss11")},
        std::pair{OpenTypeFeatureTag::ss12, std::string_view("ss12")},
        std::pair{OpenTypeFeatureTag::ss13, std::string_view("ss13")},
        std::pair{OpenTypeFeatureTag::ss14, std::string_view("ss14")},
        std::pair{OpenTypeFeatureTag::ss15, std::string_view("ss15")},
        std::pair{OpenTypeFeatureTag::ss16, std::string_view("ss16")},
        std::pair{OpenTypeFeatureTag::ss17, std::string_view("ss17")},
        std::pair{OpenTypeFeatureTag::ss18, std::string_view("ss18")},
        std::pair{OpenTypeFeatureTag::ss19, std::string_view("ss19")},
        std::pair{OpenTypeFeatureTag::ss20, std::string_view("ss20")},
        std::pair{OpenTypeFeatureTag::subs, std::string_view("subs")},
        std::pair{OpenTypeFeatureTag::sups, std::string_view("sups")},
        std::pair{OpenTypeFeatureTag::swsh, std::string_view("swsh")},
        std::pair{OpenTypeFeatureTag::titl, std::string_view("titl")},
        std::pair{OpenTypeFeatureTag::tnum, std::string_view("tnum")},
        std::pair{OpenTypeFeatureTag::trad, std::string_view("trad")},
        std::pair{OpenTypeFeatureTag::twid, std::string_view("twid")},
        std::pair{OpenTypeFeatureTag::zero, std::string_view("zero")}};
};

namespace open_type_feature_tag {

// The four-letter tag ("liga").
std::string_view rawValue(OpenTypeFeatureTag tag);
// The tag of a four-letter text, compared exactly; none for any other text.
std::optional<OpenTypeFeatureTag> fromRawValue(std::string_view text);
// Every tag in declaration order.
const std::vector<OpenTypeFeatureTag>& allCases();
// Whether a text engine applies the feature unless told otherwise: calt, liga and rlig.
bool isOnByDefault(OpenTypeFeatureTag tag);
// The tags that are on by default (calt, liga, rlig).
const std::set<OpenTypeFeatureTag>& defaultOnTags();
// The tags of a typed list: lower-cased, every character but decimal digits, a to z and blanks
// dropped (so commas, tabs and line breaks join words), split at blanks; words that are no tag
// are dropped, and so are later repetitions.
std::vector<OpenTypeFeatureTag> tags(std::string_view text);

}  // namespace open_type_feature_tag

namespace array {
// Included: the tag is appended unless the list holds it. Excluded: every occurrence is removed,
// the others keep their order.
void set(std::vector<OpenTypeFeatureTag>& tags, OpenTypeFeatureTag tag, bool included);
}  // namespace array

}  // namespace kn
