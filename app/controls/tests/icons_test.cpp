// The icon table, template tinting and the icon font, present, missing and broken.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <set>

#include "app/controls/icons.hpp"
#include "app/controls/named_colors.hpp"
#include "app/foundation/error_reporter.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

// Exercises the icon table, the tinted pixmaps, the icon font and the named colours against real
// files and drawn pixels. Icons keeps its resource folder and what it has looked up between calls,
// so a test that points it at a temporary folder has to set the empty path again, or the tests
// after it would search the wrong place. Font failures go to the shared ErrorReporter, which is
// cleared around the checks that count reports.
TEST(Icons, EveryAssetHasItsNameAndAPicture) {
    EXPECT_EQ(Icons::name(Icons::Asset::menuCheckmark), "custom.menu.checkmark");
    EXPECT_EQ(Icons::name(Icons::Asset::linePair2), "custom.line.pair.2");
    EXPECT_EQ(Icons::allAssets().size(), 33u);
    // A set drops duplicates, so 33 names at the end prove that no two assets share one.
    std::set<std::string_view> names;
    for (auto asset : Icons::allAssets()) {
        names.insert(Icons::name(asset));
        // Name and asset must lead back to each other, so a name entered for the wrong asset fails
        // here.
        EXPECT_EQ(Icons::asset(Icons::name(asset)), asset);
        EXPECT_FALSE(Icons::icon(asset).isNull()) << Icons::name(asset);
    }
    EXPECT_EQ(names.size(), 33u);
    for (auto name : Icons::names()) EXPECT_TRUE(Icons::file(name).has_value()) << name;
}

TEST(Icons, UnknownNamesGiveAnEmptyIcon) {
    EXPECT_TRUE(Icons::icon("no.such.symbol").isNull());
    // A name with folder steps in it gets the same answer as an unknown one.
    EXPECT_FALSE(Icons::file("../../etc/passwd").has_value());
    EXPECT_FALSE(Icons::asset("no.such.symbol").has_value());
}

TEST(Icons, TemplatesTakeTheColour) {
    const QPixmap red = Icons::pixmap("plus", Qt::red, 32);
    ASSERT_FALSE(red.isNull());
    const QImage image = red.toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly covered pixels along the edges are passed over, and only nearly solid ones
            // have to match the colour.
            if (pixel.alpha() < 200) continue;
            ++painted;
            EXPECT_EQ(pixel.rgb(), QColor(Qt::red).rgb());
        }
    }
    // Without this count a blank picture would pass, as the loop would have compared nothing.
    EXPECT_GT(painted, 20);
}

// An icon answers every size and mode as an icon of its pictures drawn at 16, 24, 32, 48 and 64
// would, whether or not it has drawn them yet.
TEST(Icons, AnswerSizesAndPixmapsAsTheirDrawnPictures) {
    // The reference icon gets all five pictures at once, for the normal mode only, so its disabled
    // and selected pictures are the ones Qt derives from them.
    QIcon drawn;
    for (int side : {16, 24, 32, 48, 64}) drawn.addPixmap(Icons::pixmap("gift", Qt::darkGreen, side));
    const QIcon icon = Icons::icon("gift", Qt::darkGreen);
    // These cover an empty size, one below the smallest picture, exact matches, one between two
    // pictures, one that is not square and one above the largest, where QIcon does not scale up.
    const QSize sizes[] = {{0, 0}, {10, 10}, {16, 16}, {20, 20}, {40, 12}, {64, 64}, {100, 100}};
    for (const QSize& size : sizes) EXPECT_EQ(icon.actualSize(size), drawn.actualSize(size)) << size.width() << "x" << size.height();
    for (const auto mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
        for (const QSize& size : sizes) {
            if (size.isEmpty()) continue;
            EXPECT_EQ(icon.pixmap(size, mode).toImage(), drawn.pixmap(size, mode).toImage()) << size.width() << " " << mode;
        }
    }
    EXPECT_EQ(icon.availableSizes(), drawn.availableSizes());
    // The target is wider than it is high, so the placing of a square picture inside it is
    // compared as well. Each painter goes out of scope at the end of its turn, which finishes the
    // drawing before the images are compared.
    QImage painted(30, 20, QImage::Format_ARGB32_Premultiplied);
    QImage expected = painted;
    for (auto [image, source] : {std::pair<QImage*, const QIcon*>{&painted, &icon}, {&expected, &drawn}}) {
        image->fill(Qt::white);
        QPainter painter(image);
        source->paint(&painter, image->rect());
    }
    EXPECT_EQ(painted, expected);
}

TEST(IconFont, HasBothArrowsAndDrawsThem) {
    ASSERT_TRUE(Icons::uiFontLoaded());
    // Equal addresses show that the default font is one kept object and not built anew for each
    // call.
    EXPECT_EQ(&Icons::uiFont(), &Icons::uiFont());
    EXPECT_EQ(Icons::uiFont().pixelSize(), 13);
    EXPECT_TRUE(Icons::hasGlyph(Icons::sortUpArrow));
    EXPECT_TRUE(Icons::hasGlyph(Icons::sortDownArrow));
    // A plain letter must be denied, so the answer has to come from the icon font itself and not
    // from a font that Qt would fall back to.
    EXPECT_FALSE(Icons::hasGlyph(U'A'));
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_GT(Icons::drawGlyph(painter, Icons::sortUpArrow, QPointF(5, 30), 24), 0);
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The comparison counts as 0 or 1, so this adds up the pixels that are no longer white.
        for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_GT(inked, 30);
}

TEST(Icons, ASymbolMissingFromOneResourceFolderIsFoundInTheNext) {
    test::TemporaryFolder empty;
    // While this folder is set the symbol is not found, although the built-in resources have it.
    Icons::setResourceFolder(empty.path());
    // Asked twice: the second answer comes from what the first lookup remembered.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_TRUE(Icons::icon("custom.slantorigin").isNull()) << ask;
        EXPECT_TRUE(Icons::pixmap("custom.slantorigin", Qt::black, 16).isNull()) << ask;
    }
    // Changing the folder must also drop the remembered misses, or the two checks below would
    // still get the empty answers.
    Icons::setResourceFolder({});
    EXPECT_FALSE(Icons::icon("custom.slantorigin").isNull());
    EXPECT_FALSE(Icons::pixmap("custom.slantorigin", Qt::black, 16).isNull());
}

// A symbol whose file is there but does not read as a picture is an empty icon, however it is
// asked.
TEST(Icons, AnUnreadablePictureFileGivesAnEmptyIcon) {
    test::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "symbols");
    test::writeFile(folder / "symbols/custom.slantorigin.svg", "not a picture");
    Icons::setResourceFolder(folder.path());
    // The file is found this time, so the failure comes from reading it. The sizes and pixmaps are
    // asked as well as isNull(), because an icon that draws its pictures late could otherwise
    // claim sizes it cannot deliver.
    const QIcon icon = Icons::icon("custom.slantorigin");
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(icon.actualSize(QSize(16, 16)).isEmpty());
    EXPECT_TRUE(icon.pixmap(16, 16).isNull());
    EXPECT_TRUE(icon.availableSizes().isEmpty());
    Icons::setResourceFolder({});
    EXPECT_FALSE(Icons::icon("custom.slantorigin").isNull());
}

// Restores the resource folder in its destructor, so that happens even when an ASSERT leaves the
// test early. The destructor body runs before the folder member is destroyed, so Icons no longer
// refers to the temporary folder by the time it goes.
class MissingIconFont : public testing::Test {
protected:
    ~MissingIconFont() override { Icons::setResourceFolder({}); }
    test::TemporaryFolder folder;
};

TEST_F(MissingIconFont, IsReportedOnceAndDrawsNothing) {
    // The first pass has no font file and the second an unreadable one in the same folder. Both
    // must look alike to a caller.
    for (bool broken : {false, true}) {
        if (broken) {
            std::filesystem::create_directories(folder / "fonts");
            test::writeFile(folder / "fonts/UIIcons-Regular.ttf", "not a font");
        }
        // Setting the same folder again makes Icons try the font afresh; with the first failure
        // still remembered, the second pass would produce no report. The reporter is cleared after
        // this, so only the calls below are counted.
        Icons::setResourceFolder(folder.path());
        ErrorReporter::shared().clear();
        EXPECT_FALSE(Icons::uiFontLoaded()) << broken;
        EXPECT_FALSE(Icons::uiFont().isValid());
        EXPECT_FALSE(Icons::uiFont(20).isValid());
        EXPECT_FALSE(Icons::hasGlyph(Icons::sortDownArrow));
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        EXPECT_EQ(Icons::drawGlyph(painter, Icons::sortDownArrow, QPointF(2, 16), 13), 0);
        const auto reports = ErrorReporter::shared().reports();
        // Five calls above needed the font, and together they may leave a single report.
        ASSERT_EQ(reports.size(), 1u) << broken;
        EXPECT_EQ(reports[0].description, "Missing UI icon font");
        EXPECT_EQ(reports[0].signal(), "Kerniva.UIIconFontError 0");
    }
    // The reporter is shared by the whole process, so the expected report is removed before other
    // tests look at it.
    ErrorReporter::shared().clear();
    Icons::setResourceFolder({});
    EXPECT_TRUE(Icons::uiFontLoaded());
}

TEST(NamedColors, LightAndDarkValues) {
    for (auto color : NamedColors::allCases) {
        // The name must lead back to the same colour, and the light and dark values must differ.
        EXPECT_EQ(NamedColors::named(NamedColors::name(color)), color);
        EXPECT_NE(NamedColors::color(color, ColorScheme::light), NamedColors::color(color, ColorScheme::dark));
        // Dark values are the lighter ones.
        EXPECT_GT(NamedColors::color(color, ColorScheme::dark).lightnessF(),
                  NamedColors::color(color, ColorScheme::light).lightnessF());
    }
    EXPECT_FALSE(NamedColors::named("blueText").has_value());
}

}  // namespace
}  // namespace kn::ui
