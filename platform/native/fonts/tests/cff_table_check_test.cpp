// The check of CFF tables before FreeType and Cairo read them: sound name-keyed and CID-keyed tables
// pass, each kind of damage is named, no cut or changed byte makes the check read outside the
// table, a drawing copy whose CFF fails is not handed on, and a face whose CFF HarfBuzz reads no
// glyph of is left out with the reason.
#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/native/fonts/cff_table_check.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The bytes of the 'CFF ' table of fixture `name`.
std::vector<uint8_t> cffTableOf(const std::string& name) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(test::fixturePath(name).c_str());
    if (!blob) {
        ADD_FAILURE() << "no fixture " << name;
        return {};
    }
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_t* table = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
    unsigned length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(table, &length));
    std::vector<uint8_t> bytes(data, data + length);
    hb_blob_destroy(table);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return bytes;
}

// The check of `bytes` given as a block of their exact size, so that AddressSanitizer sees any read
// past their end.
std::optional<std::string> problemOf(const std::vector<uint8_t>& bytes) {
    const auto exact = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return cff_check::tableProblem(exact.get(), bytes.size());
}

TEST(CffTableCheck, SoundTablesPass) {
    for (const std::string name : {"kn-cff.otf", "damaged/small.otf", "damaged/cff-sound.otf", "damaged/cff-cid-sound.otf",
                                   "damaged/cff-subroutines-sound.otf", "damaged/cff-hintmask-without-stems.otf",
                                   "damaged/cff-reals-sound.otf"}) {
        const auto table = cffTableOf(name);
        ASSERT_FALSE(table.empty()) << name;
        EXPECT_EQ(problemOf(table), std::nullopt) << name;
    }
}

TEST(CffTableCheck, EachDamageIsNamed) {
    struct Case {
        const char* mutant;
        const char* problem;
    };
    const Case cases[] = {
        {"top-without-private", "the Top DICT names no Private DICT"},
        {"cid-fd-without-private", "font DICT 0 of the FDArray names no Private DICT"},
        {"top-without-charstrings", "the Top DICT names no CharStrings INDEX"},
        {"cid-without-fdarray", "the Top DICT of a CID-keyed font names no FDArray"},
        {"cid-without-fdselect", "the Top DICT of a CID-keyed font names no FDSelect"},
        {"cid-fdselect-beyond-fdarray", "the FDSelect names a font DICT the FDArray lacks"},
        {"cid-fdselect-sentinel", "the FDSelect does not end at the last glyph"},
        {"top-operands-left", "the Top DICT ends with operands that no operator takes"},
        {"private-operands-left", "the Private DICT ends with operands that no operator takes"},
        {"private-operand-heavy", "the Private DICT gives an operator more than 48 operands"},
        {"top-operand-heavy", "the Top DICT gives an operator more than 48 operands"},
        {"top-fontbbox-short", "the Top DICT gives the FontBBox operator 2 operands, not 4"},
        {"top-private-one-operand", "the Top DICT gives the Private operator 1 operand, not 2"},
        {"private-past-end", "the Private DICT lies outside the table"},
        {"private-subrs-past-end", "the Private DICT gives the Subrs operator an offset outside the table"},
        {"charset-past-end", "the Top DICT gives the charset operator an offset outside the table"},
        {"charset-format-9", "the charset has format 9"},
        {"encoding-format-5", "the Encoding has format 5"},
        {"charstrings-offsets-backwards", "the CharStrings INDEX has offsets out of order"},
        {"name-offset-zero", "the Name INDEX has offsets out of order"},
        {"strings-past-end", "the String INDEX runs past the end of the table"},
        {"callsubr-without-subrs", "glyph 2's charstring calls a local subroutine that does not exist"},
        {"callsubr-beyond-subrs", "glyph 2's charstring calls a local subroutine that does not exist"},
        {"cid-callsubr-without-subrs", "glyph 3's charstring calls a local subroutine that does not exist"},
        {"callgsubr-forever", "glyph 2's charstring nests subroutine calls more than 10 deep"},
        {"subr-without-return", "glyph 2's charstring calls a subroutine that does not end with return"},
        {"stray-hintmask-callsubr", "glyph 2's charstring calls a local subroutine without its number"},
        {"hintmask-after-line", "glyph 2's charstring has bytes that Cairo reads as a call of a local subroutine the font lacks"},
        {"top-real-end-first-half", "the Top DICT holds a real number that does not end where its byte ends"},
        {"private-real-long", "the Private DICT holds a real number of more than 32 digits"},
        {"private-string-operator", "the Private DICT names a string the String INDEX lacks"},
        {"private-subrs-backwards", "the Private DICT gives the Subrs operator an offset outside the table"},
        {"callsubr-number-without-sign", "glyph 2's charstring calls a local subroutine by a number that readers take differently"},
        {"hintmask-cut", "glyph 2's charstring runs past its end"},
        {"stems-after-hintmask", "glyph 2's charstring declares stems after a hint mask"},
        {"hintmask-with-operands", "glyph 2's charstring gives hintmask 2 operands"},
        {"stack-overflow", "glyph 2's charstring puts more than 48 numbers on the stack"},
        {"rlineto-odd", "glyph 2's charstring gives rlineto 3 operands"},
        {"without-endchar", "glyph 2's charstring does not end with endchar"},
        {"empty-charstring", "glyph 2's charstring is empty"},
        {"reserved-operator", "glyph 2's charstring uses operator 2, which charstrings do not have"},
        {"seac-of-missing-glyphs", "glyph 11's charstring builds an accented glyph of a glyph the font lacks"},
        {"cid-seac", "glyph 11's charstring builds an accented glyph in a CID-keyed font"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(problemOf(cffTableOf("damaged/cff-" + std::string(c.mutant) + ".otf")).value_or("sound"), c.problem)
            << c.mutant;
    }
}

TEST(CffTableCheck, NoCutOrChangedByteIsReadOutsideTheTable) {
    for (const std::string name : {"damaged/cff-subroutines-sound.otf", "damaged/cff-cid-sound.otf"}) {
        SCOPED_TRACE(name);
        const auto table = cffTableOf(name);
        ASSERT_GT(table.size(), 2u);
        // The table ends with an empty INDEX of local subroutines that nothing else needs when the
        // Private DICT names none; every shorter cut is refused.
        for (size_t length = 0; length + 2 < table.size(); ++length) {
            EXPECT_NE(problemOf(std::vector<uint8_t>(table.begin(), table.begin() + static_cast<long>(length))),
                      std::nullopt)
                << length;
        }
        for (size_t at = 0; at < table.size(); ++at) {
            for (const uint8_t value : {0x00, 0x01, 0x0A, 0x0C, 0x13, 0x1C, 0x1D, 0x1E, 0x8B, 0xFF}) {
                auto changed = table;
                changed[at] = value;
                problemOf(changed);
            }
        }
    }
}

// Every real number of two bytes before a byte of two end nibbles, as FontBBox's last operand: the
// check takes none that FreeType (which ends a real at the first end nibble 0xf) and Cairo's
// subsetter (which ends it only at an end nibble in the second half of a byte) end at other bytes,
// and takes every one that runs to the last byte with digits alone (a number that ends sooner leaves
// its last bytes as operands of its own).
TEST(CffTableCheck, TakesARealNumberOnlyWhereEveryReaderEndsItAlike) {
    const auto sound = cffTableOf("damaged/cff-reals-sound.otf");
    const std::vector<uint8_t> marker{0x1e, 0x12, 0x34, 0xff};
    const auto found = std::search(sound.begin(), sound.end(), marker.begin(), marker.end());
    ASSERT_NE(found, sound.end());
    const auto at = static_cast<size_t>(found - sound.begin());
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            auto table = sound;
            table[at + 1] = static_cast<uint8_t>(first);
            table[at + 2] = static_cast<uint8_t>(second);
            const uint8_t body[] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second), 0xff};
            size_t freeType = 0, cairo = 0;
            while ((body[freeType] >> 4) != 0xf && (body[freeType] & 0xf) != 0xf) ++freeType;
            while ((body[cairo] & 0xf) != 0xf) ++cairo;
            const bool digits = freeType == 2 && (first >> 4) != 0xd && (first & 0xf) != 0xd && (second >> 4) != 0xd &&
                                (second & 0xf) != 0xd;
            const auto problem = problemOf(table);
            if (!problem) {
                EXPECT_EQ(freeType, cairo) << std::hex << first << " " << second;
            }
            if (digits) {
                EXPECT_EQ(problem, std::nullopt) << std::hex << first << " " << second;
            }
        }
    }
}

TEST(CffTableCheck, ADrawingCopyWhoseCffFailsIsNotHandedToFreeTypeOrCairo) {
    struct Case {
        const char* fixture;
        const char* problem;  // empty: handed on
    };
    for (const Case& c : {Case{"damaged/cff-top-without-private.otf", "the CFF table is damaged: the Top DICT names no Private DICT"},
                          Case{"damaged/cff-cid-fd-without-private.otf",
                               "the CFF table is damaged: font DICT 0 of the FDArray names no Private DICT"},
                          Case{"damaged/cff-hintmask-after-line.otf",
                               "the CFF table is damaged: glyph 2's charstring has bytes that Cairo reads as a call "
                               "of a local subroutine the font lacks"},
                          Case{"damaged/cff-hintmask-without-stems.otf", ""}, Case{"damaged/cff-reals-sound.otf", ""},
                          Case{"damaged/cff-cid-sound.otf", ""}, Case{"damaged/cff-sound.otf", ""}}) {
        SCOPED_TRACE(c.fixture);
        const auto file = FontFile::open(test::fixturePath(c.fixture));
        ASSERT_TRUE(file);
        ASSERT_EQ(file->descriptorCount(), 1u) << file->problem();
        const auto face = file->font(0)->freeTypeFace();
        ASSERT_TRUE(face);
        EXPECT_EQ(face->isValid(), std::string(c.problem).empty());
        EXPECT_EQ(face->problem(), c.problem);
    }
}

TEST(CffTableCheck, AFaceWhoseCffStructuresHarfBuzzCannotReadIsLeftOutWithTheReason) {
    // HarfBuzz reads no glyph of these: nothing would be drawn, as outlines or otherwise.
    for (const auto& [mutant, problem] :
         {std::pair{"charset-format-9", "in the CFF table, the charset has format 9"},
          std::pair{"private-past-end", "in the CFF table, the Private DICT lies outside the table"},
          std::pair{"cid-fdselect-beyond-fdarray", "in the CFF table, the FDSelect names a font DICT the FDArray lacks"}}) {
        const auto file = FontFile::open(test::fixturePath("damaged/cff-" + std::string(mutant) + ".otf"));
        ASSERT_TRUE(file) << mutant;
        EXPECT_EQ(file->descriptorCount(), 0u) << mutant;
        EXPECT_EQ(file->problem(), problem);
    }
}

}  // namespace
}  // namespace kn
