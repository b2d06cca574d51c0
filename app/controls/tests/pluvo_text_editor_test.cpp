// The styled multi-line text editor: placeholder, footer and the drawn bezel.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/controls/pluvo_text_editor.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and
// settings file.
class PluvoTextEditorTest : public testing::Test {
protected:
    // This must stay declared before defaults, whose initializer uses its path. Members are
    // destroyed in reverse, so the folder also outlives the settings kept in it.
    kn::test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults{folder / "settings.json"};
};

// The label is expected at the inset plus 5 pixels across and nothing extra down: an inset of (6,
// 7) gives (11, 7), and (10, 3) gives (15, 3). overlayInset is how far the overlay itself starts
// inside the editor on both axes.
struct EditorPlaceholderCase {
    QSizeF inset;
    ColorSchemeContrast contrast;
    QPoint fromOverlay;
    int overlayInset;
};

class PluvoTextEditorPlaceholder : public PluvoTextEditorTest, public testing::WithParamInterface<EditorPlaceholderCase> {};

TEST_P(PluvoTextEditorPlaceholder, SitsAtTheInsetAndShowsOnlyWhileEmpty) {
    const EditorPlaceholderCase placeholderCase = GetParam();
    State<std::string> text;
    QWidget window;
    // Both settings go on the window, so the editor has to pick them up from its parent.
    Environment::set(&window, keys::textContainerInset, placeholderCase.inset);
    Environment::set(&window, keys::colorSchemeContrast, placeholderCase.contrast);
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new PluvoTextEditor(text.binding(), QStringLiteral("Type something…"), false, nullptr, &window);
    editor->setObjectName(QStringLiteral("textEditor"));
    layout->addWidget(editor);
    window.resize(300, 120);
    window.show();
    // The layout places its widgets while events are handled; the geometry read below isn't
    // settled before that.
    QApplication::processEvents();

    QLabel* placeholder = editor->placeholderLabel();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->objectName(), QStringLiteral("textEditorPlaceholder"));
    EXPECT_EQ(editor->textView()->objectName(), QStringLiteral("textEditorText"));
    EXPECT_EQ(editor->overlayRect().topLeft(), QPoint(placeholderCase.overlayInset, placeholderCase.overlayInset));
    // Measuring from the overlay keeps the 1-pixel shift of increased contrast out of this number,
    // so the first and third cases expect the same offset.
    EXPECT_EQ(placeholder->geometry().topLeft() - editor->overlayRect().topLeft(), placeholderCase.fromOverlay);
    EXPECT_TRUE(editor->placeholderShown());

    editor->textView()->setFocus();
    QTest::keyClicks(editor->textView(), "a");
    EXPECT_FALSE(editor->placeholderShown());
    // Typing hides the placeholder but must not move it, or it would come back in another place
    // once the text is deleted.
    EXPECT_EQ(placeholder->geometry().topLeft() - editor->overlayRect().topLeft(), placeholderCase.fromOverlay);
    QTest::keyClick(editor->textView(), Qt::Key_Backspace);
    EXPECT_TRUE(editor->placeholderShown());
    // This change comes through the bound state instead of the keyboard, and the placeholder has
    // to follow it too.
    text.set("from elsewhere");
    QApplication::processEvents();
    EXPECT_FALSE(editor->placeholderShown());
}

INSTANTIATE_TEST_SUITE_P(Insets, PluvoTextEditorPlaceholder,
                         testing::Values(EditorPlaceholderCase{QSizeF(6, 7), ColorSchemeContrast::standard, QPoint(11, 7), 0},
                                         EditorPlaceholderCase{QSizeF(10, 3), ColorSchemeContrast::standard, QPoint(15, 3), 0},
                                         EditorPlaceholderCase{QSizeF(6, 7), ColorSchemeContrast::increased, QPoint(11, 7), 1}));

// The click is sent to the native window, so Qt itself picks the widget under the point. Sent
// straight to the text view, it would pass even with the label catching the mouse.
TEST_F(PluvoTextEditorTest, ClicksOnThePlaceholderReachTheText) {
    State<std::string> text;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLabel(QStringLiteral("before"), &window);
    auto* editor = new PluvoTextEditor(text.binding(), QStringLiteral("Type something…"), false, nullptr, &window);
    auto* bare = new PluvoTextEditor(text.binding(), std::nullopt, false, nullptr, &window);
    layout->addWidget(field);
    layout->addWidget(editor);
    layout->addWidget(bare);
    window.resize(300, 240);
    window.show();
    window.activateWindow();
    // Qt reports no focus widget while the application has no active window, so the focus checks
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Without a placeholder string no label is created, so callers have to expect null. This
    // editor also serves as the comparison: its clicks have no label in the way.
    EXPECT_EQ(bare->placeholderLabel(), nullptr);

    for (PluvoTextEditor* each : {editor, bare}) {
        const QPoint point = each->mapTo(&window, QPoint(14, 10));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_EQ(QApplication::focusWidget(), each->textView());
        // Taking the focus away makes the next editor gain it by its own click.
        window.setFocus();
    }
}

TEST_F(PluvoTextEditorTest, FooterSitsUnderTheTextAndIsCutAtItsPadding) {
    State<std::string> text;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // An unwrapped label asks for the width of its whole text, which would push the window past
    // 160 if the editor passed that demand on to its layout.
    auto* footer = new QLabel(QStringLiteral("A footer much wider than the editor that holds it, cut at the sides"));
    auto* editor = new PluvoTextEditor(text.binding(), std::nullopt, false, footer, &window);
    layout->addWidget(editor);
    window.resize(160, 120);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(editor->width(), 160);
    // The footer's own geometry is relative to the frame around it, so it is mapped to the editor
    // before being compared with the text view.
    const QRect inEditor(footer->mapTo(editor, QPoint(0, 0)), footer->size());
    // QRect::bottom() is the last row inside the rectangle, so the footer may start on that row or
    // anywhere below it.
    EXPECT_GE(inEditor.top(), editor->textView()->geometry().bottom());
    // The label keeps its full width and isn't shrunk or elided; what sticks out is cut because Qt
    // clips a child to its parent.
    EXPECT_GT(footer->width(), editor->width());
    // The frame that clips it spans the content; the footer is centred in its padded box.
    QWidget* frame = footer->parentWidget();
    EXPECT_EQ(frame->width(), editor->textView()->width());
    EXPECT_NEAR(footer->geometry().center().x(), frame->rect().center().x(), 1);
}

// The bezel drawn from the look's numbers, sampled on a row that shadows do not reach.
struct EditorBezelCase {
    const char* name;
    bool dark;
    ColorSchemeContrast contrast;
    BackgroundMaterialType material;
};

// Paints one grey over another at the given opacity: black at 0.2 over 255 gives 255 * 0.8 = 204.
double bezelBlend(double below, double above, double alpha) { return below * (1 - alpha) + above * alpha; }

class PluvoTextEditorBezel : public PluvoTextEditorTest, public testing::WithParamInterface<EditorBezelCase> {};

TEST_P(PluvoTextEditorBezel, MatchesTheReferenceWithinATolerance) {
    const EditorBezelCase bezel = GetParam();
    // All colours are greys, so a single channel describes a pixel, and window, surface and ink
    // differ enough to tell which one was drawn.
    const double window = bezel.dark ? 50 : 236;
    const double surface = bezel.dark ? 40 : 255;
    const double ink = bezel.dark ? 240 : 0;
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgb(int(window), int(window), int(window)));
    palette.setColor(QPalette::Base, QColor::fromRgb(int(surface), int(surface), int(surface)));
    palette.setColor(QPalette::WindowText, QColor::fromRgb(int(ink), int(ink), int(ink)));
    State<std::string> text;
    QWidget holder;
    holder.setPalette(palette);
    Environment::set(&holder, keys::colorSchemeContrast, bezel.contrast);
    Environment::set(&holder, keys::backgroundMaterial, bezel.material);
    auto* editor = new PluvoTextEditor(text.binding(), std::nullopt, false, nullptr, &holder);
    editor->resize(160, 60);
    QImage image(editor->size(), QImage::Format_RGB32);
    // The image starts in the window colour, so whatever the editor leaves bare or paints
    // translucently blends with a known ground.
    image.fill(palette.color(QPalette::Window));
    // Empty flags leave out the window background and the children that render draws by default,
    // so only the editor's own painting reaches the image.
    editor->render(&image, {}, {}, QWidget::RenderFlags());
    const auto grey = [&](int x, int y) { return double(qRed(image.pixel(x, y))); };
    // Repainting a line in the middle alone (as a key does) gives the same pixels as the whole.
    const QRect line(30, 28, 100, 14);
    QImage part(line.size(), QImage::Format_RGB32);
    part.fill(palette.color(QPalette::Window));
    // The top left of the region lands at the origin of the image, so pixel (0, 0) of the part
    // corresponds to (30, 28) of the whole.
    editor->render(&part, {}, QRegion(line), QWidget::RenderFlags());
    for (int y = 0; y < line.height(); y += 3) {
        for (int x = 0; x < line.width(); x += 7) {
            // The comparison is exact and stops at the first difference, as one wrong offset would
            // otherwise fail at nearly every sample.
            ASSERT_EQ(part.pixel(x, y), image.pixel(line.x() + x, line.y() + y)) << bezel.name << " at " << x << "," << y;
        }
    }

    const bool increased = bezel.contrast == ColorSchemeContrast::increased;
    const bool translucent = bezel.material == BackgroundMaterialType::translucent;
    const double borderOpacity = increased ? 0.7 : bezel.dark ? 0.15 : 0.2;
    // Reference values at the middle of the top edge and inside.
    double edge = 0;
    double inside = 0;
    // Increased contrast outranks the translucent material, so that combination falls to the next
    // branch and expects the solid surface with a border. Light translucent gives inside = 236 *
    // 0.95 = 224.2 and edge = (236 + 224.2) / 2 = 230.1.
    if (translucent && !increased) {
        inside = bezelBlend(window, ink, bezel.dark ? 0.08 : 0.05);
        edge = (window + inside) / 2;  // half a pixel of padding, half of the surface; no border
    } else if (increased) {
        inside = surface;
        edge = bezelBlend(surface, ink, borderOpacity);  // the second row: one pixel of border
    } else {
        // The dark surface is lifted by white at 0.05: 40 * 0.95 + 255 * 0.05 = 50.75. Its border
        // is 40 * 0.85 + 240 * 0.15 = 70, so the edge is (50 + 70) / 2 = 60.
        inside = bezel.dark ? bezelBlend(surface, 255, 0.05) : surface;
        edge = (window + bezelBlend(surface, ink, borderOpacity)) / 2;  // half padding, half border
    }
    // Qt spreads a stroke thinner than a pixel over the next row: the two rows together are
    // compared, the second one expected as the surface below the border.
    const double darkBand = !increased && !translucent && bezel.dark ? 0.1 * (1 - 0.5 / 5) : 0;
    // With increased contrast row 0 is all padding and the border fills row 1; otherwise padding
    // and border share row 0.
    const int edgeRow = increased ? 1 : 0;
    // Outside the standard dark look the band is 0 and this is just the inside colour. There it is
    // 0.1 * 0.9 = 0.09, which gives 50.75 * 0.91, about 46.2.
    const double below = bezelBlend(inside, 0, darkBand);
    // Column 80 is the middle of the 160-pixel editor, away from the corners.
    EXPECT_NEAR((grey(80, edgeRow) + grey(80, edgeRow + 1)) / 2, (edge + below) / 2, 3) << bezel.name;
    EXPECT_NEAR(grey(80, 40), inside, 2) << bezel.name;
    if (!increased && !translucent && bezel.dark) {
        // The darkening band at the top: black at 0.1 fading to nothing halfway down its 10 pixels.
        EXPECT_NEAR(grey(80, 2), bezelBlend(inside, 0, 0.1 * (1 - 1.5 / 5)), 2);
        // The centre of row 7 lies beyond the 5 pixels of the fade, so the plain inside colour
        // must be back.
        EXPECT_NEAR(grey(80, 7), inside, 2);
    }
    if (increased) {
        EXPECT_NEAR(grey(80, 0), window, 2) << bezel.name;  // the outer padding
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, PluvoTextEditorBezel,
    testing::Values(EditorBezelCase{"light", false, ColorSchemeContrast::standard, BackgroundMaterialType::standard},
                    EditorBezelCase{"dark", true, ColorSchemeContrast::standard, BackgroundMaterialType::standard},
                    EditorBezelCase{"light increased", false, ColorSchemeContrast::increased, BackgroundMaterialType::standard},
                    EditorBezelCase{"dark increased", true, ColorSchemeContrast::increased, BackgroundMaterialType::standard},
                    EditorBezelCase{"light translucent", false, ColorSchemeContrast::standard, BackgroundMaterialType::translucent},
                    EditorBezelCase{"dark translucent", true, ColorSchemeContrast::standard, BackgroundMaterialType::translucent},
                    EditorBezelCase{"translucent increased", false, ColorSchemeContrast::increased,
                              BackgroundMaterialType::translucent}));

TEST_F(PluvoTextEditorTest, BorderFollowsContrastAndScheme) {
    State<std::string> text;
    QWidget holder;
    auto* editor = new PluvoTextEditor(text.binding(), std::nullopt, false, nullptr, &holder);
    // These are the light scheme's values; the dark one uses an opacity of 0.15, so the test
    // relies on the default palette being light.
    EXPECT_EQ(editor->borderWidth(), 0.5);
    EXPECT_EQ(editor->borderOpacity(), 0.2);
    // The margins are kept from before the change, so the later comparison holds whatever else
    // they contain. Two paddings of 0.5 make 1 pixel and two of 1 make 2, hence the difference of
    // 1.
    const QMargins standard = editor->layout()->contentsMargins();
    // The editor already exists here, so it has to update its border and margins when the
    // environment changes, not only when it is built.
    Environment::set(&holder, keys::colorSchemeContrast, ColorSchemeContrast::increased);
    EXPECT_EQ(editor->borderWidth(), 1);
    EXPECT_EQ(editor->borderOpacity(), 0.7);
    // Both paddings of the border width: one pixel more on each side than the standard look.
    EXPECT_EQ(editor->layout()->contentsMargins(), standard + QMargins(1, 1, 1, 1));
}

}  // namespace
}  // namespace kn::ui
