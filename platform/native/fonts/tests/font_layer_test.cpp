// The font layer's rules: which name record a font reads, the fonts of a file, copies at another
// size, features and variation, identity, and reading one font from several threads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unordered_set>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The file and the font are both dereferenced, so the fixture must exist and hold a font. The
// EXPECT names the file in the output when it cannot be opened.
Font fixtureFont(const std::string& name, long index = 0) {
    auto file = FontFile::open(test::fixturePath(name));
    EXPECT_TRUE(file) << name;
    return *file->font(index);
}

// The name table of kn-names.ttf lists each name's records in an order that does not help.
TEST(FontNames, EnglishFirstWhateverTheRecordOrder) {
    Font font = fixtureFont("kn-names.ttf");
    const struct {
        unsigned nameID;
        // nullopt means that no record could be read, which is a different answer from an empty
        // string.
        std::optional<std::string> text;
        const char* why;
    } cases[] = {
        {1, "Kerniva Names", "Windows en-US before en-GB, Macintosh English and German"},
        {2, "Regular AU", "another Windows English (the first in the table) before Macintosh English"},
        {4, "Kerniva Names Mac Full", "Macintosh English before any other language"},
        {9, "Jeanne", "no English: the first record of the table"},
        {10, "Unicode only \U0001D4A6", "a Unicode-platform record, UTF-16 with a surrogate pair"},
        {11, "Caf\u00e9 Mac", "Macintosh Roman text"},
        {12, std::nullopt, "records in encodings that are not read"},
        {13, "Mac first", "Macintosh English before Windows German"},
        {99, std::nullopt, "no record at all"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font.nameRecord(c.nameID), c.text) << "name " << c.nameID << ": " << c.why;
    }
    // The named accessors must follow the same choice of record as the lookup by number: the
    // family is name 1 and the style name 2 of the table above.
    EXPECT_EQ(font.familyName(), "Kerniva Names");
    EXPECT_EQ(font.name(FontNameKey::style), "Regular AU");
    EXPECT_EQ(font.postScriptName(), "KernivaNames-Regular");
}

TEST(FontFileList, FacesOfACollectionInFileOrderAndIndicesClamped) {
    auto file = FontFile::open(test::fixturePath("kn-collection.ttc"));
    ASSERT_TRUE(file);
    auto descriptors = file->descriptors();
    // ASSERT, since the loop below indexes three descriptors and must not run past a shorter list.
    ASSERT_EQ(descriptors.size(), 3u);
    const char* styles[] = {"Regular", "Bold", "Italic"};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(descriptors[i].faceIndex, i);
        EXPECT_EQ(descriptors[i].styleName(), styles[i]);
        EXPECT_TRUE(descriptors[i].variation.empty());
        // A font taken by index describes itself exactly as the file's list does, so either one
        // can stand for the other.
        EXPECT_EQ(file->font(i)->descriptor(), descriptors[i]);
    }
    // An index outside the collection gives the nearest face instead of no font: -2 becomes 0, and
    // 7 becomes 2, the last of three.
    EXPECT_EQ(file->font(-2)->faceIndex(), 0u);
    EXPECT_EQ(file->font(7)->faceIndex(), 2u);
}

TEST(FontFileList, FileWithoutFontsListsNothing) {
    for (const char* name : {"kn-not-a-font.ttf"}) {
        auto file = FontFile::open(test::fixturePath(name));
        // Opening succeeds even when the contents are no font. The lack of fonts shows only in the
        // count of zero and in the null font.
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->descriptorCount(), 0u);
        EXPECT_FALSE(file->font(0));
    }
    auto empty = FontFile::fromData({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->descriptorCount(), 0u);
    // Only here is the file itself null: there is nothing at the path to read, whereas empty data
    // above still gives a file object.
    EXPECT_FALSE(FontFile::open(test::fixturePath("no-such-file.ttf")));
}

TEST(FontCopies, KeepMatrixVariationAndFeaturesAtAnotherSize) {
    Font base = fixtureFont("kn-variable.ttf");
    EXPECT_EQ(base.size(), Font::defaultSize);
    const AffineTransform slant{1, 0, 0.2, 1, 0, 0};
    Font font = base.withVariation({{"wght", 650}}).withMatrix(slant).withFeatures({"smcp"}, {"liga"});
    // Size 0 is not taken literally: the copy comes out at 12, while 30 is kept as given.
    // Everything else set on the font must survive both.
    for (double size : {0.0, 30.0}) {
        Font copy = font.withSize(size);
        EXPECT_EQ(copy.size(), size == 0 ? 12.0 : size);
        EXPECT_EQ(copy.matrix(), slant);
        EXPECT_EQ(copy.variation(), font.variation());
        EXPECT_EQ(copy.featureSettings(), font.featureSettings());
    }
    Font upm = font.atUnitsPerEmSize();
    // This font has 1000 units per em, so at size 1000 one unit of size is one font unit, and the
    // scaled advance must equal the advance in font units.
    EXPECT_EQ(upm.size(), 1000);
    EXPECT_EQ(upm.variation(), font.variation());
    EXPECT_DOUBLE_EQ(upm.advance(upm.glyphForCharacter(U'A')), upm.advanceInFontUnits(upm.glyphForCharacter(U'A')));
}

TEST(FontFeatures, OnListFirstThenOffTagsNotInIt) {
    Font font = fixtureFont("kn-static.ttf");
    // The on list is kept as given, with its repeated liga. Of the off list, smcp and liga are
    // dropped because they are already on, and both calt entries stay, in order, with value 0.
    const std::vector<FontFeatureSetting> expected{{"liga", 1}, {"smcp", 1}, {"liga", 1}, {"calt", 0}, {"calt", 0}};
    EXPECT_EQ(font.withFeatures({"liga", "smcp", "liga"}, {"smcp", "calt", "liga", "calt"}).featureSettings(), expected);
    Font none = font.withFeatures({}, {});
    EXPECT_TRUE(none.featureSettings().empty());
    // Two empty lists leave no trace in the font's identity: the result still compares equal to
    // the font it came from.
    EXPECT_EQ(none, font);
}

TEST(FontVariation, EveryAxisSetUnknownTagsIgnored) {
    Font regular = fixtureFont("kn-variable.ttf");  // the first named instance: wght 400, wdth 100
    const struct {
        FontVariation values;
        FontVariation expected;
    } cases[] = {
        {{{"wght", 600}}, {{"wght", 600}, {"wdth", 100}}},
        {{{"wdth", 80}, {"XXXX", 3}}, {{"wght", 400}, {"wdth", 80}}},
        {{{"XXXX", 3}}, {{"wght", 400}, {"wdth", 100}}},
        {{{"wght", 5000}, {"wdth", 0}}, {{"wght", 900}, {"wdth", 75}}},  // clamped to the axes
    };
    // The cases start from wght 700 to show that new values replace the old ones and are not
    // merged with them: asking for wdth 80 alone gives wght 400, not 700.
    Font bold = regular.withVariation({{"wght", 700}});
    for (const auto& c : cases) {
        Font font = bold.withVariation(c.values);
        EXPECT_EQ(font.variation(), c.expected);
        // Asking again for the values a font already has, with every axis spelled out, gives an
        // equal font, so the completed and clamped form is stable.
        EXPECT_EQ(font.withVariation(c.expected), font);
    }
    // An empty list leaves the font alone and keeps wght 700. That differs from a list with only
    // unknown tags, which puts the axes back to 400 and 100.
    EXPECT_EQ(bold.withVariation({}), bold);
    EXPECT_EQ(bold.withVariation({{"wght", 700}}).namedInstance(), 2u);  // "Bold"
    // A named instance is matched by its exact values: one unit away from Bold there is none.
    EXPECT_FALSE(bold.withVariation({{"wght", 701}}).namedInstance());

    Font fixed = fixtureFont("kn-static.ttf");
    // A font without axes ignores the request altogether and stays equal to itself, so no
    // variation is recorded that would split its identity.
    EXPECT_EQ(fixed.withVariation({{"wght", 700}}), fixed);
    EXPECT_TRUE(fixed.withVariation({{"wght", 700}}).variation().empty());
}

TEST(FontIdentity, EqualityAndHashFollowFaceSizeMatrixVariationAndFeatures) {
    Font font = fixtureFont("kn-variable.ttf").withSize(20);
    const std::vector<Font> others{
        font.withSize(21),
        font.withMatrix({1, 0, 0.1, 1, 0, 0}),
        font.withVariation({{"wght", 500}}),
        font.withFeatures({"liga"}, {}),
        font.withFeatures({}, {"liga"}),
        fixtureFont("kn-collection.ttc", 0).withSize(20),
        fixtureFont("kn-collection.ttc", 1).withSize(20),
        fixtureFont("kn-static.ttf").withSize(20),
    };
    std::unordered_set<Font> set{font};
    for (const Font& other : others) {
        EXPECT_NE(other, font);
        set.insert(other);
    }
    // The set holds font and the eight others only if all nine differ from one another, which the
    // loop's comparison with font alone would not show.
    EXPECT_EQ(set.size(), others.size() + 1);
    // The same font made another way.
    Font again = FontFile::open(test::fixturePath("kn-variable.ttf"))->descriptors()[0].font(20);
    EXPECT_EQ(again, font);
    // Equal fonts must hash alike, or an unordered_set would keep both as separate entries.
    EXPECT_EQ(again.hash(), font.hash());
    // Identity depends on the values reached and not on the way there: 400 to 500 and back to 400
    // finds the original in the set.
    EXPECT_TRUE(set.count(font.withVariation({{"wght", 500}}).withVariation({{"wght", 400}})));
}

// Facts of one font read at once from several threads agree with those read on one thread.
TEST(FontThreads, FactsOfOneFontReadConcurrently) {
    Font font = fixtureFont("kn-variable.ttf").withVariation({{"wght", 650}, {"wdth", 90}});
    // Flattens what a font answers into one list of numbers, so that two readings can be compared
    // exactly with a single !=. Strings and tables count by their lengths only.
    auto facts = [](const Font& f) {
        std::vector<double> values{f.ascent(), f.descent(), f.capHeight(), f.xHeight(), f.slantAngle()};
        for (char32_t c : f.characterSet()) {
            GlyphID glyph = f.glyphForCharacter(c);
            values.push_back(f.advance(glyph));
            Rect rect = f.boundingRect(glyph);
            values.push_back(rect.maxY());
            // A glyph without an outline adds no number, so an outline found in one reading and
            // not in another also shifts or shortens the list.
            if (auto outline = f.outline(glyph)) values.push_back(outline->bounds().maxX());
            values.push_back(static_cast<double>(f.glyphName(glyph).value_or("").size()));
        }
        values.push_back(static_cast<double>(f.familyName().size() + f.postScriptName().size()));
        values.push_back(static_cast<double>(f.variationAxes().size() + f.featureTags().size()));
        values.push_back(static_cast<double>(f.table("STAT")->size()));
        return values;
    };
    // Taken before any thread starts, so the reference values come from undisturbed reads.
    const auto expected = facts(font);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and outlives the threads, as they are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Copies made on the thread share the font's HarfBuzz and FreeType state.
                Font copy = font.withSize(10.0 + t).withSize(12);
                if (facts(copy) != expected) ++mismatches;
                if (!copy.freeTypeFace()->isValid()) ++mismatches;
            }
        });
    }
    // The joins must come before the count is read and before font, facts and expected go out of
    // scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(FontOutlines, TransformIsAppliedAfterTheMatrix) {
    Font font = fixtureFont("kn-static.ttf").atUnitsPerEmSize();
    GlyphID o = font.glyphForCharacter(U'o');
    auto plain = font.outline(o);
    ASSERT_TRUE(plain);
    const AffineTransform scale{2, 0, 0, 2, 0, 0};
    const AffineTransform shift{1, 0, 0, 1, 100, 0};
    auto moved = font.withMatrix(scale).outline(o, shift);
    ASSERT_TRUE(moved);
    // An x of 50 becomes 50 * 2 + 100 = 200; shifting first would give (50 + 100) * 2 = 300.
    EXPECT_NEAR(moved->bounds().minX(), plain->bounds().minX() * 2 + 100, 1e-9);  // scaled first, then shifted
    EXPECT_EQ(*moved, plain->transformed(scale.concatenating(shift)));
    // At the units-per-em size and without a matrix, the outline is already in font units, so both
    // calls must give the same one.
    EXPECT_EQ(font.outlineInFontUnits(o), plain);
}

TEST(FontAdvances, ManyAtOnceAreEachGlyphsOwn) {
    // Every glyph of a static, a variable (at an instance away from its default) and a damaged
    // font, and glyphs beyond the font's last.
    const Font fonts[] = {*FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, 13),
                          fixtureFont("kn-variable.ttf").withVariation({{"wght", 650}, {"wdth", 90}}).withSize(17),
                          *FontFile::open(test::fixturePath("damaged/maxp-overclaimed.ttf"))->font(0, 10)};
    for (const Font& font : fonts) {
        std::vector<GlyphID> glyphs;
        // Three glyph ids past the last are included, so the batch must answer for ids the font
        // does not have just as the single call does.
        for (size_t glyph = 0; glyph < font.glyphCount() + 3; ++glyph) glyphs.push_back(GlyphID(glyph));
        const std::vector<double> advances = font.advances(glyphs);
        ASSERT_EQ(advances.size(), glyphs.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // Compared exactly, with no tolerance: the batch may not round differently from
            // advance() for one glyph.
            EXPECT_EQ(advances[i], font.advance(glyphs[i])) << font.postScriptName() << " glyph " << i;
        }
    }
}

// A font file written again in place (the same inode), its size and modification time kept as cp -p,
// rsync -t or tar keep them: the file is read again, where an unchanged file is the one already read.
TEST(FontFileOpen, AFileWrittenAgainInPlaceWithItsSizeAndTimeKeptIsReadAgain) {
    // The process id keeps test runs going on at the same time from writing each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("kn-font-in-place-" + std::to_string(::getpid()) + ".ttf");
    const std::string bytes = test::readFile(test::dejaVuPath("DejaVuSans.ttf"));
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before stat and open look at it.
    std::ofstream(path, std::ios::binary) << bytes;
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const auto first = FontFile::open(path);
    ASSERT_TRUE(first);
    // Compares the handles, not the contents: an unchanged file gives back the very object already
    // open.
    EXPECT_EQ(FontFile::open(path), first);
    std::string changed = bytes;
    // Flipping one bit of the last byte changes the contents and keeps the length.
    changed[changed.size() - 1] = static_cast<char>(changed.back() ^ 1);
    // Truncating and writing through the same path keeps the inode; writing a new file and
    // renaming it over the old one would not.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
    // utimensat takes the access time first, then the modification time. It cannot set the inode's
    // change time, which moves on with the write.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // If the inode or size had changed, the file would be easy to tell apart and the check below
    // would prove nothing about the hard case.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    const auto second = FontFile::open(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kn
