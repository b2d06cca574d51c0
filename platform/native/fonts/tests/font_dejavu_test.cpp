/*
 * Checks opened DejaVu faces for their facts, for equality and for what differently sized copies
 * share, then checks how SystemFonts finds fonts and how it narrows and restores the list that
 * fontconfig's current configuration gives. That configuration is state of the whole process, so
 * the tests that narrow it with startWithInterfaceFonts end by calling useAllFonts, which leaves
 * the full list for whatever runs next. Those tests also point XDG_CACHE_HOME at a temporary
 * folder before loadConfiguration, so the kept list of files is written there.
 */
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <thread>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/installed_faces.hpp"
#include "platform/native/fonts/system_fonts.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(DejaVuSans, OpensWithItsFacts) {
    auto file = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->descriptorCount(), 1u);
    Font font = *file->font(0);
    EXPECT_EQ(font.size(), 12.0);
    EXPECT_EQ(font.unitsPerEm(), 2048u);
    EXPECT_EQ(font.postScriptName(), "DejaVuSans");
    EXPECT_EQ(font.familyName(), "DejaVu Sans");
    EXPECT_EQ(font.name(FontNameKey::style), "Book");
    EXPECT_TRUE(font.variationAxes().empty());
    EXPECT_TRUE(font.variation().empty());
    GlyphID a = font.glyphForCharacter(U'A');
    EXPECT_NE(a, 0);
    EXPECT_EQ(font.glyphName(a), "A");
    EXPECT_TRUE(font.outline(a).has_value());
    // The space is mapped to a glyph, but one without contours: the answer is no outline at all,
    // not an empty one.
    EXPECT_FALSE(font.outline(font.glyphForCharacter(U' ')).has_value());
}

TEST(DejaVuSans, OpenedTwiceIsSharedAndEqual) {
    auto one = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    auto two = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    EXPECT_EQ(one, two);
    Font a = *one->font(0, 10);
    // The size is reached by another route, opened at the default 12 and then changed to 10, and
    // must make no difference to equality or hash.
    Font b = two->font(0)->withSize(10);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, a.withSize(11));
    EXPECT_NE(a, a.withFeatures({"liga"}, {}));
    // Sizes 10 and 30 share one HarfBuzz font, so it cannot carry the size of the Font it came
    // from.
    EXPECT_EQ(a.harfBuzzFont(), a.withSize(30).harfBuzzFont());
}

TEST(DejaVuSans, FreeTypeFaceForDrawing) {
    Font font = *FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0);
    auto face = font.freeTypeFace();
    ASSERT_TRUE(face && face->isValid());
    // An FT_Face must not be used by two threads at once, and this one is shared between sizes, so
    // it is locked while its fields are read.
    auto lock = face->lock();
    EXPECT_EQ(face->face()->units_per_EM, 2048);
    EXPECT_EQ(face.get(), font.withSize(40).freeTypeFace().get());
}

TEST(SystemFonts, FindsDejaVuByExactPostScriptName) {
    auto font = SystemFonts::fontWithPostScriptName("DejaVuSans-Bold", 20);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->postScriptName(), "DejaVuSans-Bold");
    EXPECT_EQ(font->size(), 20);
    EXPECT_FALSE(SystemFonts::locationOf("dejavusans-bold"));
    EXPECT_FALSE(SystemFonts::locationOf("NoSuchFont-Regular"));
}

// The fonts the current configuration lists, as a toolkit that passes no configuration sees them.
int currentlyListed() {
    FcPattern* pattern = FcPatternCreate();
    // The variable argument list ends at a null pointer, cast so that it is passed as the pointer
    // type the function reads.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    // The null configuration means the current one and the empty pattern matches every font. The
    // results are unique by the listed objects, here only the file, so a collection with three
    // faces counts once.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    const int count = set ? set->nfont : 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return count;
}

// Starting with the interface's fonts changes what the current configuration lists, not what this
// layer lists, and the whole configuration comes back; with fewer fonts than `many` nothing changes.
TEST(SystemFonts, StartsWithTheInterfaceFontsAndComesBackToAll) {
    // Declared before the variable that names it, so the folder outlives that setting.
    const kn::test::TemporaryFolder cache;
    const kn::test::ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.path().string());
    SystemFonts::loadConfiguration();
    const auto installed = SystemFonts::installedFonts();
    const int all = currentlyListed();
    ASSERT_GT(all, 3);
    // The threshold is far above the number of installed fonts, so the call declines and the
    // listing must stay as it was.
    EXPECT_FALSE(SystemFonts::startWithInterfaceFonts(100000));
    EXPECT_EQ(currentlyListed(), all);

    ASSERT_TRUE(SystemFonts::startWithInterfaceFonts(1));
    const int few = currentlyListed();
    EXPECT_GT(few, 0);
    EXPECT_LT(few, all);
    // Refused while the narrowed list is in force. After useAllFonts it can succeed again, which
    // the next test relies on.
    EXPECT_FALSE(SystemFonts::startWithInterfaceFonts(1));  // once
    EXPECT_EQ(SystemFonts::installedFonts(), installed);
    EXPECT_TRUE(SystemFonts::locationOf("DejaVuSerif-Bold"));
    EXPECT_TRUE(installed_faces::bestMatch("DejaVu Serif"));

    bool called = false;
    SystemFonts::useAllFonts([&called] { called = true; });
    // The flag is read straight after the call, so the callback has to have run before useAllFonts
    // returns.
    EXPECT_TRUE(called);
    EXPECT_EQ(currentlyListed(), all);
    called = false;
    SystemFonts::useAllFonts([&called] { called = true; });  // nothing to come back from
    EXPECT_FALSE(called);
}

// The interface's files are looked up once for a state of the installed fonts and kept in the
// user's cache folder: the next start takes what was kept, and a start in another state (here
// another locale) looks them up again.
TEST(SystemFonts, KeepsTheInterfaceFilesForTheNextStart) {
    const kn::test::TemporaryFolder cache;
    const kn::test::ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.path().string());
    const kn::test::ScopedEnvironment language("LANG", std::string("C.UTF-8"));
    SystemFonts::loadConfiguration();
    ASSERT_TRUE(SystemFonts::startWithInterfaceFonts(1));
    SystemFonts::useAllFonts({});
    const auto kept = cache.path() / "Kerniva" / "interface-fonts";
    std::string text = kn::test::readFile(kept);
    // The kept file begins with lines describing the state, LANG among them, followed by a "files"
    // line and then the paths.
    const size_t files = text.find("\nfiles\n");
    ASSERT_NE(files, std::string::npos) << text;
    EXPECT_NE(text.find("DejaVuSans.ttf", files), std::string::npos) << text;

    // What was kept is taken as it stands: only DejaVu Sans Mono.
    const auto mono = SystemFonts::locationOf("DejaVuSansMono");
    ASSERT_TRUE(mono);
    // Everything before the marker is copied unchanged so that the recorded state still matches;
    // only the list of paths is replaced.
    kn::test::writeFile(kept, text.substr(0, files) + "\nfiles\n" + mono->path.string() + "\n");
    ASSERT_TRUE(SystemFonts::startWithInterfaceFonts(1));
    // Exactly one file shows that the edited list was used, since a fresh lookup would have listed
    // more.
    EXPECT_EQ(currentlyListed(), 1);
    SystemFonts::useAllFonts({});

    const kn::test::ScopedEnvironment otherLanguage("LANG", std::string("de_DE.UTF-8"));
    ASSERT_TRUE(SystemFonts::startWithInterfaceFonts(1));
    EXPECT_GT(currentlyListed(), 1);
    SystemFonts::useAllFonts({});
    EXPECT_NE(kn::test::readFile(kept).find("LANG=de_DE.UTF-8"), std::string::npos);
}

TEST(SystemFonts, OneListingFindsWhatEachLookupFinds) {
    const auto table = SystemFonts::locationsByPostScriptName();
    const auto installed = SystemFonts::installedFonts();
    ASSERT_FALSE(installed.empty());
    for (const auto& location : installed) {
        const auto entry = table.find(location.postScriptName);
        ASSERT_NE(entry, table.end()) << location.postScriptName;
        // Compared with locationOf and not with the location itself, because two installed files
        // can carry the same PostScript name and both lookups must then choose the same one.
        EXPECT_EQ(entry->second, SystemFonts::locationOf(location.postScriptName)) << location.postScriptName;
    }
    EXPECT_FALSE(table.contains("dejavusans-bold"));
    const auto bold = SystemFonts::fontAt(table.at("DejaVuSans-Bold"), 20);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->postScriptName(), "DejaVuSans-Bold");
    EXPECT_EQ(bold->size(), 20);
}

}  // namespace
}  // namespace kn
