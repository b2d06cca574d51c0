#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QTextDocument>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/controls/notice.hpp"
#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/font_picker_button.hpp"
#include "app/fontlists/font_picker_list_item.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"
#include "app/foundation/alert.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

// A proof's fonts and its one-PDF-per-style switch, with bindings that count the writes.
class FontListViews : public test::FontListFixture {
protected:
    void SetUp() override {
        if (!hasMainQueue()) ui::QtMainQueue::install();
    }
    ui::Binding<ProofFontCollection> fontsBinding() {
        return {[this] { return fonts.get(); },
                [this](const ProofFontCollection& value) {
                    ++writes;
                    fonts.set(value);
                },
                &fonts};
    }
    ProofFontCollection collectionOf(std::vector<ProofFont> styles) {
        ProofFontCollection collection;
        collection.setStyles(std::move(styles));
        return collection;
    }
    ProofFont named(ProofFont font, const std::string& family, const std::string& style) {
        font.storedFamilyName = family;
        font.storedStyleName = style;
        return font;
    }

    // Every write is stored and announced (the fonts’ own equality compares identities, not their
    // flags and information).
    ui::StoredValue<ProofFontCollection> fonts;
    ui::State<bool> multiplePDFs{false};
    int writes = 0;
};

// A label sized to the area and drawn over white, as a row's line is compared with the label it
// stands in for.
QImage renderedOnWhite(QWidget& label, QSize area) {
    label.resize(area);
    QImage image(area, QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The name line is drawn from one layout of its parts, as the rich text of the same parts drew it
// (family, separator, the style in semibold, the suffix in its colour): the same size, the same
// pixels at any height, and the same plain text.
TEST_F(FontListViews, NameLineMeasuresAndDrawsAsItsRichText) {
    const QColor suffixColor(0x80, 0x80, 0x80, 150);
    const std::vector<font_list_row::NameLine> lines{{"DejaVu Sans", "\u2002", "Book", ""},
                                                     {"Sorted Sans", "\u2002", "Style 12", " (Master)"},
                                                     {"Dropped12.ttf", "", "", ""},
                                                     {"", "", "Italic", " (Style)"},
                                                     {"AVA & <To>", "\u2002", "Ty", ""}};
    for (const auto* family : {"DejaVu Sans", "DejaVu Serif"}) {
        for (const double size : {13.0, 11.0}) {
            QFont font(QString::fromUtf8(family));
            font.setPointSizeF(size);
            for (const auto& line : lines) {
                const auto escaped = [](const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); };
                QString html = escaped(line.family) + escaped(line.separator);
                if (!line.style.empty()) html += QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(escaped(line.style));
                if (!line.suffix.empty()) {
                    html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(suffixColor.name(QColor::HexArgb), escaped(line.suffix));
                }
                QLabel rich;
                rich.setFont(font);
                rich.setTextFormat(Qt::RichText);
                rich.setText(QStringLiteral("<span style=\"white-space:pre\">%1</span>").arg(html));
                NameLineLabel drawn;
                drawn.setFont(font);
                drawn.setLine(line, suffixColor);
                SCOPED_TRACE(QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(family)).arg(size).arg(drawn.text()).toStdString());
                QTextDocument document;
                document.setHtml(rich.text());
                EXPECT_EQ(drawn.text(), document.toPlainText());
                ASSERT_EQ(drawn.sizeHint(), rich.sizeHint());
                for (const int extra : {0, 1, 2, 5}) {
                    const QSize area = rich.sizeHint() + QSize(12, extra);
                    EXPECT_TRUE(renderedOnWhite(drawn, area) == renderedOnWhite(rich, area)) << "taller by " << extra;
                }
            }
        }
    }
}

TEST_F(FontListViews, PlainLineMeasuresAsAPlainLabel) {
    // The row's file and axis lines: a minimum width, margins or an indent, any alignment, texts
    // changed and fonts changed after a size was worked out.
    struct Case {
        int minimumWidth;
        QMargins margins;
        int indent;
        Qt::Alignment alignment;
        QString text;
    };
    const std::vector<Case> cases{{20, {}, -1, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dropped12.ttf")},
                                  {0, {0, 6, 5, 6}, -1, Qt::AlignCenter, QStringLiteral("wght 400, wdth 100")},
                                  {0, {}, 4, Qt::AlignRight | Qt::AlignTop, QStringLiteral("\u05d0\u05d1 file.otf")},
                                  {300, {1, 2, 3, 4}, 2, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("A\tB")},
                                  {20, {}, -1, Qt::AlignLeft, QStringLiteral("two\nlines.ttf")}};
    for (const auto* family : {"DejaVu Sans", "DejaVu Serif"}) {
        for (const double size : {10.0, 11.0}) {
            QFont font(QString::fromUtf8(family));
            font.setPointSizeF(size);
            for (const auto& each : cases) {
                SCOPED_TRACE(QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(family)).arg(size).arg(each.text).toStdString());
                QLabel plain;
                PlainLineLabel line;
                for (QLabel* label : {&plain, static_cast<QLabel*>(&line)}) {
                    label->setTextFormat(Qt::PlainText);
                    label->setText(QStringLiteral("Before"));
                    (void)label->sizeHint();
                    label->setFont(font);
                    label->setMinimumWidth(each.minimumWidth);
                    label->setContentsMargins(each.margins);
                    label->setIndent(each.indent);
                    label->setAlignment(each.alignment);
                    label->setText(each.text);
                }
                EXPECT_EQ(line.sizeHint(), plain.sizeHint());
                EXPECT_EQ(line.minimumSizeHint(), plain.minimumSizeHint());
                const QSize area = plain.sizeHint() + QSize(7, 3);
                EXPECT_TRUE(renderedOnWhite(line, area) == renderedOnWhite(plain, area));
            }
        }
    }
}

TEST_F(FontListViews, RowsFooterAndSelectionFollowTheProof) {
    const auto book = named(file(), "DejaVu Sans", "Book");
    const auto gone = named(deletedFile("DejaVuSans-Bold.ttf"), "DejaVu Sans", "Bold");
    fonts.set(collectionOf({book, gone}));
    FontPicker picker(fontsBinding(), multiplePDFs.binding(), {}, 540, [] { return std::optional<double>(1000); }, {});
    picker.show();

    ASSERT_EQ(picker.list()->count(), 2);
    EXPECT_EQ(picker.list()->item(0)->text(), QStringLiteral("DejaVu Sans\u2002Book"));
    auto* missing = picker.findChild<ui::Notice*>(QStringLiteral("fontNotice:1"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isVisible());
    EXPECT_EQ(missing->label()->text(), QStringLiteral("Cannot find file:\u2002DejaVuSans-Bold.ttf"));
    const auto* none = picker.findChild<ui::Notice*>(QStringLiteral("fontNotice:0"));
    EXPECT_TRUE(none == nullptr || !none->isVisible());
    auto* badge = picker.findChild<QLabel*>(QStringLiteral("fontDefaultBadge:0"));
    EXPECT_TRUE(badge->isVisible());
    auto* defaultPicker = picker.findChild<QComboBox*>(QStringLiteral("defaultStylePicker"));
    EXPECT_EQ(defaultPicker->itemText(1), QStringLiteral("DejaVu Sans Bold\u2003Cannot find file"));
    EXPECT_EQ(defaultPicker->currentIndex(), 0);
    // The missing style's entry has the problem icon and the secondary colour; the other neither.
    EXPECT_TRUE(defaultPicker->itemIcon(0).isNull());
    EXPECT_FALSE(defaultPicker->itemData(0, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(defaultPicker->itemIcon(1).isNull());
    EXPECT_TRUE(defaultPicker->itemData(1, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(picker.findChild<QWidget*>(QStringLiteral("emptyListHint"))->isVisible());

    // One PDF per style: no default picker and no badge.
    picker.findChild<QCheckBox*>(QStringLiteral("multiplePDFsCheckbox"))->click();
    EXPECT_TRUE(multiplePDFs.get());
    EXPECT_FALSE(defaultPicker->isVisible());
    EXPECT_FALSE(badge->isVisible());

    // Switching a style off goes into the proof; removing a selected style drops it from the selection.
    picker.row(1)->activeBox()->click();
    EXPECT_FALSE(fonts.get().styles()[1].active);
    EXPECT_EQ(picker.row(1)->row().textOpacity, 0.6);
    picker.setSelection({book.id, gone.id});
    EXPECT_EQ(picker.list()->property("knValue").toList().size(), 2);
    fonts.set(collectionOf({book}));
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.selection(), std::set<Uuid>{book.id});
    fonts.set(collectionOf({}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.findChild<QWidget*>(QStringLiteral("emptyListHint"))->isVisible());
    EXPECT_FALSE(defaultPicker->isEnabled());
}

TEST_F(FontListViews, PopoverGrowsWithTheStylesButNeverShrinks) {
    fonts.set(collectionOf({file(), file("DejaVuSans-Bold.ttf")}));
    FontPicker picker(fontsBinding(), multiplePDFs.binding(), {}, 540, [] { return std::optional<double>(1000); }, {});
    EXPECT_EQ(picker.height(), 540);
    auto three = fonts.get().styles();
    three.push_back(file("DejaVuSerif.ttf"));
    fonts.set(collectionOf(three));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.popoverHeight() == 740; }));
    auto eight = three;
    while (eight.size() < 8) eight.push_back(deletedFile("Gone" + std::to_string(eight.size()) + ".ttf"));
    fonts.set(collectionOf(eight));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.popoverHeight() == 950; }));
    fonts.set(collectionOf({file()}));
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.popoverHeight(), 950);
    EXPECT_EQ(picker.property("knValue").toDouble(), 950);
}

TEST_F(FontListViews, RowsAreMadeAsTheyComeIntoViewAtTheHeightTheyWillHave) {
    std::vector<ProofFont> styles;
    for (int i = 0; i < 60; ++i) {
        styles.push_back(i % 7 == 3 ? named(deletedFile("Gone" + std::to_string(i) + ".ttf"), "Gone", std::to_string(i))
                                    : named(file(), "DejaVu Sans", "Style " + std::to_string(i)));
    }
    fonts.set(collectionOf(styles));
    FontPicker picker(fontsBinding(), multiplePDFs.binding(), {}, 540, [] { return std::optional<double>(1000); }, {});
    picker.show();
    QCoreApplication::processEvents();

    // Every item is named and sized at once; only the rows in view have their widgets.
    auto* list = picker.list();
    ASSERT_EQ(list->count(), 60);
    EXPECT_EQ(list->item(58)->text(), QStringLiteral("DejaVu Sans\u2002Style 58"));
    ASSERT_TRUE(picker.row(0));
    EXPECT_FALSE(picker.row(59));
    const QSize estimatedMissing = list->item(52)->sizeHint();
    const QSize estimatedPlain = list->item(58)->sizeHint();
    EXPECT_GT(estimatedMissing.height(), 0);

    // Scrolled to the end: the last rows are made, as tall as they were sized, and showing their
    // fonts; switching one off still reaches the proof.
    list->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker.row(59));
    ASSERT_TRUE(picker.row(52));
    EXPECT_EQ(list->item(58)->sizeHint().height(), estimatedPlain.height());
    EXPECT_EQ(list->item(52)->sizeHint().height(), estimatedMissing.height());
    EXPECT_EQ(picker.row(52)->row().state, font_list_row::RowState::missingFile);
    picker.row(58)->activeBox()->click();
    EXPECT_FALSE(fonts.get().styles()[58].active);
}

TEST_F(FontListViews, StartUpRefreshWritesOnlyChangedInformation) {
    fonts.set(collectionOf({file(), named(deletedFile(), "Kept", "Regular")}));
    ThreadPool background(2);
    FontListServices services;
    services.background = &background;
    services.mainQueue = &mainQueue();
    {
        FontPicker picker(fontsBinding(), multiplePDFs.binding(), services, 540, [] { return std::nullopt; }, {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return writes == 1; }));
        EXPECT_EQ(fonts.get().styles()[0].storedFamilyName, "DejaVu Sans");
        EXPECT_EQ(fonts.get().styles()[1].storedFamilyName, "Kept");
    }
    // Opened again over unchanged files: nothing is written. The pool finishes its reads before it
    // is destroyed, and the main queue then runs what they handed back.
    {
        ThreadPool again(2);
        services.background = &again;
        FontPicker picker(fontsBinding(), multiplePDFs.binding(), services, 540, [] { return std::nullopt; }, {});
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 1);
}

// The file chooser of the "+" button, answering with the files given.
class ChoosingPicker : public ui::FilePicker {
public:
    explicit ChoosingPicker(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}
    std::optional<std::vector<std::filesystem::path>> choose(const ui::OpenPanelOptions&, QWidget*) override {
        return files_;
    }

private:
    std::vector<std::filesystem::path> files_;
};

// Files that do not read as fonts are refused when chosen, with an alert naming each and why; the
// fonts chosen with them are added.
TEST_F(FontListViews, ChosenFilesThatAreNoFontsAreRefusedWithTheirReasons) {
    std::vector<Alert> alerts;
    setAlertPresenter([&](const Alert& alert) { alerts.push_back(alert); });
    fonts.set(collectionOf({}));
    FontPicker picker(fontsBinding(), multiplePDFs.binding(), {}, 540, [] { return std::nullopt; }, {});
    picker.show();

    ui::FilePicker::setCurrent(std::make_shared<ChoosingPicker>(
        std::vector<std::filesystem::path>{fontFile(), textFile("garbage.ttf"), truncatedFile("Cut.ttf")}));
    picker.chooseAndAddFontFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.empty(); }));
    ASSERT_EQ(fonts.get().styles().size(), 1u);
    EXPECT_EQ(fonts.get().styles()[0].binaryURL->filename(), "DejaVuSans.ttf");
    EXPECT_EQ(alerts[0].message, "2 files cannot be added to the proof");
    EXPECT_EQ(alerts[0].informativeText,
              "\u201cgarbage.ttf\u201d: not a font file.\n"
              "\u201cCut.ttf\u201d: the font file is damaged: the GPOS table runs past the end of the file.");

    // One refused file alone: named in the message; nothing is added.
    ui::FilePicker::setCurrent(std::make_shared<ChoosingPicker>(std::vector<std::filesystem::path>{textFile("notes.otf")}));
    picker.chooseAndAddFontFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts[1].message, "The file \u201cnotes.otf\u201d cannot be added to the proof");
    EXPECT_EQ(alerts[1].informativeText, "\u201cnotes.otf\u201d: not a font file.");
    EXPECT_EQ(fonts.get().styles().size(), 1u);
    ui::FilePicker::setCurrent(nullptr);
    setAlertPresenter(nullptr);
}

// A file damaged or put back while the list is open: the row follows it at the next refresh of the
// font information, though the information itself is unchanged.
TEST_F(FontListViews, RowsFollowTheirFilesAtARefresh) {
    auto book = file();
    book.refreshInfoFromBinary();
    ASSERT_TRUE(book.storedInfo.has_value());
    fonts.set(collectionOf({book}));
    const auto path = *book.binaryURL;
    const auto saved = test::readFile(path);
    std::filesystem::remove(path);
    {
    ThreadPool background(2);
    FontListServices services;
    services.background = &background;
    services.mainQueue = &mainQueue();
    FontPicker picker(fontsBinding(), multiplePDFs.binding(), services, 540, [] { return std::nullopt; }, {});
    picker.show();
    const auto state = [&] { return picker.row(0) ? picker.row(0)->row().state : font_list_row::RowState::details; };
    ASSERT_EQ(state(), font_list_row::RowState::missingFile);

    test::writeFile(path, saved);
    picker.refreshAllFontInfo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == font_list_row::RowState::details; }));
    const auto* notice = picker.findChild<ui::Notice*>(QStringLiteral("fontNotice:0"));
    EXPECT_TRUE(notice == nullptr || !notice->isVisible());

    test::writeFile(path, "no longer a font");
    picker.refreshAllFontInfo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == font_list_row::RowState::unusableFile; }));
    notice = picker.findChild<ui::Notice*>(QStringLiteral("fontNotice:0"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->label()->text(), QStringLiteral("Cannot use file:\u2002DejaVuSans.ttf"));
    }
    // The pool finishes its reads before it is destroyed; the main queue then runs what they handed back.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST_F(FontListViews, ButtonSummarisesWarnsAndOpensTheList) {
    const auto book = named(file(), "DejaVu Sans", "Book");
    const auto gone = named(deletedFile(), "DejaVu Sans", "Bold");
    fonts.set(collectionOf({book, gone}));
    ui::State<bool> visible(false);
    QWidget window;
    FontPickerButton button(fontsBinding(), multiplePDFs.binding(), visible.binding(),
                            [&] { return ProofFont::SmartDescription(fonts.get().styles()); }, 12, {}, &window);
    window.show();
    // The popover opens over the active window only (a click comes from there).
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(button.text(), QStringLiteral("DejaVu Sans\nBook &&\u00A0Bold"));
    EXPECT_TRUE(button.toolTip().endsWith(QStringLiteral("\u26A0 Cannot find 1 font")));
    EXPECT_TRUE(button.findChild<QLabel*>(QStringLiteral("fontPickerWarning"))->isVisible());
    EXPECT_EQ(button.initialPopoverHeight(), 540);

    button.click();
    EXPECT_TRUE(visible.get());
    ASSERT_TRUE(button.popover());
    EXPECT_EQ(button.popover()->objectName(), QStringLiteral("fontList"));
    EXPECT_TRUE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
    button.popover()->dismiss();
    QCoreApplication::processEvents();
    EXPECT_FALSE(visible.get());
    EXPECT_FALSE(button.testAttribute(Qt::WA_TransparentForMouseEvents));

    fonts.set(collectionOf({}));
    QCoreApplication::processEvents();
    EXPECT_EQ(button.text(), QStringLiteral("Choose a Font\u2026"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Choose one or more fonts to proof\u2026"));
}

TEST_F(FontListViews, ARememberedOpenListWaitsForItsWindowAndShowsFocus) {
    fonts.set(collectionOf({named(file(), "DejaVu Sans", "Book")}));
    // Restored with the window: the flag is true before the window shows.
    ui::State<bool> visible(true);
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* button = new FontPickerButton(fontsBinding(), multiplePDFs.binding(), visible.binding(),
                                        [&] { return ProofFont::SmartDescription(fonts.get().styles()); }, 12, {}, &window);
    button->setGeometry(0, 40, 200, FontPickerButton::height);
    EXPECT_EQ(button->popover(), nullptr);
    window.resize(220, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->popover() && button->popover()->isVisible(); }, 1000));
    EXPECT_TRUE(visible.get()) << "the remembered state stays";
    button->popover()->dismiss();
    QCoreApplication::processEvents();
    EXPECT_FALSE(visible.get());

    // Tabbed to, the button draws a focus ring; Return opens the list.
    before->setFocus();
    const QImage plain = button->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), plain);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible.get(); }, 1000));
}

}  // namespace
}  // namespace kn
