// The wrapped text view: its binding, its keys, drops, the context menu and the shared user
// defaults of alignment and orientation.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTransform>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/icons.hpp"
#include "app/controls/wrapped_text_view.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

// Works the wrapped text view through keys, drag events and menu actions, and checks the bound
// State, the view and the stored settings. An edit writes the whole text through the binding, and
// a change of the state comes back into the view without being written again. Alignment and
// orientation take another path: a choice changes its own view and is stored, and a view made
// later starts from what is stored. The fixture therefore gives each test its own settings file in
// a temporary folder, declared after the folder because its path is built from it. Values of the
// environment are set on the window before the view is shown.
class WrappedTextViewTest : public testing::Test {
protected:
    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults{folder / "settings.json"};
};

// Makes a menu comparable as a plain list: a separator becomes "-", and the shortcut after the tab
// is cut off, so "Cu&t\tCtrl+X" gives "Cu&t". The mnemonic's & stays.
std::vector<QString> menuItemTexts(const QMenu* menu) {
    std::vector<QString> texts;
    for (const QAction* action : menu->actions()) {
        texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text().split(QLatin1Char('\t')).front());
    }
    return texts;
}

// Compares the full text, shortcut included, unlike the list above, so "Cu&t" alone would not find
// the cut item. The first match wins, and null means there is none.
QAction* menuItemNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

TEST_F(WrappedTextViewTest, EditsWriteTheWholeTextAndRefreshesKeepTheSelection) {
    State<std::string> text("Hello world");
    int writes = 0;
    // Counts the writes that come from the view. The test's own text.set calls go past this setter
    // and still reach the view, which is how an edit is told from a refresh.
    Binding<std::string> counted([&] { return text.get(); },
                                 [&](const std::string& value) {
                                     ++writes;
                                     text.set(value);
                                 },
                                 &text);
    WrappedTextView view(counted);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Hello world"));
    EXPECT_EQ(writes, 0);

    QTextCursor selection(view.document());
    // Positions 6 to 11 cover "world" in "Hello world".
    selection.setPosition(6);
    selection.setPosition(11, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    text.notifyChanged();  // the same text again: nothing is set, the selection stays
    QApplication::processEvents();
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("world"));
    // Neither the first filling nor the repeated text may leave an undo step, or the user could
    // undo to an empty view.
    EXPECT_TRUE(view.document()->isUndoAvailable() == false);

    QTest::keyClicks(&view, "there");
    EXPECT_EQ(text.get(), "Hello there");
    // One write for each typed character: the first replaces the selection and gives "Hello t",
    // and the fifth completes "Hello there".
    EXPECT_EQ(writes, 5);
    QApplication::processEvents();
    EXPECT_TRUE(view.document()->isUndoAvailable());

    // A change from elsewhere is shown and not written back. Non-breaking spaces and line
    // separators survive the round trip.
    const std::string special = "\na\u00A0b\u2028c\nd\n\n\u00E9";
    text.set(special);
    QApplication::processEvents();
    // Read with the view's text() and not with toPlainText(), which turns non-breaking spaces into
    // plain ones and line separators into newlines.
    EXPECT_EQ(view.text(), special);
    EXPECT_EQ(writes, 5);
    view.moveCursor(QTextCursor::End);
    // Typing after the special text writes the whole document back, so this also shows that an
    // edit keeps those characters.
    QTest::keyClicks(&view, "e");
    EXPECT_EQ(text.get(), special + "e");
}

TEST_F(WrappedTextViewTest, AnEditTheBindingRewritesShowsTheBindingsText) {
    // A binding that keeps only upper case: the view's own edit comes back rewritten.
    State<std::string> text("AB");
    Binding<std::string> upper([&] { return text.get(); },
                               [&](const std::string& value) {
                                   std::string rewritten = value;
                                   // The cast is needed because std::toupper takes only values of
                                   // unsigned char or EOF, and a plain char can be negative.
                                   for (char& c : rewritten) c = char(std::toupper(static_cast<unsigned char>(c)));
                                   text.set(rewritten);
                               },
                               &text);
    WrappedTextView view(upper);
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, "c");
    EXPECT_EQ(text.get(), "ABC");
    // Checked without processing events: typing c gives "ABc", the binding stores "ABC", and the
    // view already shows that when the key press returns.
    EXPECT_EQ(view.text(), "ABC");
}

// The first two fields are what the environment offers, and the last two are what Return and Tab
// are then expected to do.
struct TextViewKeyCase {
    bool navigationWithTab;
    bool onEnter;
    bool returnInserts;
    bool tabMovesFocus;
};

class WrappedTextViewKeys : public WrappedTextViewTest, public testing::WithParamInterface<TextViewKeyCase> {};

TEST_P(WrappedTextViewKeys, ReturnAndTabFollowTheRules) {
    const TextViewKeyCase keyCase = GetParam();
    State<std::string> text("ab");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Fields on both sides of the view make the direction visible: Tab has to reach the one after
    // it and Shift+Tab the one before.
    auto* before = new QLineEdit(&window);
    auto* view = new WrappedTextView(text.binding(), &window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    int lineBreaks = 0;
    int enters = 0;
    std::vector<std::string> seen;
    Environment::set(&window, keys::navigationWithTab, keyCase.navigationWithTab);
    // Keeps the text as it is at the time of the call, which shows that the callback runs before
    // the document changes.
    Environment::set(&window, keys::onLineBreakTyped, std::function<void()>([&] {
                         ++lineBreaks;
                         seen.push_back(text.get());  // before the line break is inserted
                     }));
    // Left unset in the other cases, so that they cover an environment without an enter action.
    if (keyCase.onEnter) Environment::set(&window, keys::onEnterAction, std::function<void()>([&] { ++enters; }));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    view->moveCursor(QTextCursor::End);

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(lineBreaks, 1);
    EXPECT_EQ(seen, std::vector<std::string>{"ab"});
    // The action runs only when navigation with Tab is on as well. Return then inserts nothing,
    // though the line break callback has been called in each case.
    EXPECT_EQ(enters, keyCase.navigationWithTab && keyCase.onEnter ? 1 : 0);
    EXPECT_EQ(text.get(), keyCase.returnInserts ? "ab\n" : "ab");
    // Enter on the keypad counts as a typed line break just like Return.
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(lineBreaks, 2);

    // Puts the text back, because the keys above may have added line breaks, and the Tab checks
    // compare with exactly "ab".
    text.set("ab");
    QApplication::processEvents();
    view->moveCursor(QTextCursor::End);
    QTest::keyClick(view, Qt::Key_Tab);
    if (keyCase.tabMovesFocus) {
        EXPECT_EQ(text.get(), "ab");
        EXPECT_EQ(QApplication::focusWidget(), after);
        // Tab has moved the focus on, so the view needs it back before the other direction can be
        // tried.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before);
    } else {
        EXPECT_EQ(text.get(), "ab\t");
        EXPECT_EQ(QApplication::focusWidget(), view);
        // Shift+Tab does the text view's own: it inserts nothing.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(text.get(), "ab\t");
    }
}

// All combinations of the two settings. Tab depends on the first alone, and Return is withheld
// only when both are on.
INSTANTIATE_TEST_SUITE_P(AllFour, WrappedTextViewKeys,
                         testing::Values(TextViewKeyCase{false, false, true, false}, TextViewKeyCase{false, true, true, false},
                                         TextViewKeyCase{true, false, true, true}, TextViewKeyCase{true, true, false, true}));

TEST_F(WrappedTextViewTest, DragsWithURLsAreRefusedAndPlainTextIsTaken) {
    State<std::string> text("ab");
    WrappedTextView view(text.binding());
    view.resize(200, 100);
    view.show();
    const QPoint point(5, 5);
    // Plays a drag in Qt's order: enter, move, drop. A refused enter ends it, because a widget
    // that refuses the enter gets no drop. The events go to the viewport, where a scroll area
    // receives its drags, and the mime data stays with the caller.
    const auto drop = [&](QMimeData* data) {
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent dropped(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        return dropped.isAccepted();
    };

    // A file manager's drag: the URL and the path as text.
    auto file = std::make_unique<QMimeData>();
    // The data carries usable text too, so only the presence of the URL can be the reason for the
    // refusal.
    file->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Proof.knproof"))});
    file->setText(QStringLiteral("/tmp/Proof.knproof"));
    EXPECT_FALSE(drop(file.get()));
    EXPECT_EQ(text.get(), "ab");

    auto plain = std::make_unique<QMimeData>();
    plain->setText(QStringLiteral("xy"));
    EXPECT_TRUE(drop(plain.get()));
    // Looks for the text anywhere, since the place of the insertion depends on which character
    // lies under the drop point.
    EXPECT_NE(text.get().find("xy"), std::string::npos);
}

TEST_F(WrappedTextViewTest, ContextMenuEndsWithTheViewsOwnSubmenus) {
    State<std::string> text("Sample");
    WrappedTextView view(text.binding());
    // The caller owns the menu that is made, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view.createContextMenu({0, 0}));
    const std::vector<QString> texts = menuItemTexts(menu.get());
    ASSERT_GE(texts.size(), 4u);
    // Compares the end of the list only; the items before it are Qt's own and can vary. The size
    // check above keeps end() - 4 inside the vector.
    EXPECT_EQ(std::vector<QString>(texts.end() - 4, texts.end()),
              (std::vector<QString>{"-", "User Interface", "Text Alignment", "Layout Orientation"}));
    // Qt's editing items stay; Qt offers no editing submenus, so there is no "Text Editing" header.
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Cu&t")), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), QStringLiteral("Text Editing")), texts.end());
    const QAction* header = menuItemNamed(menu.get(), QStringLiteral("User Interface"));
    EXPECT_FALSE(header->isEnabled());
    // A missing property would read as 0, so each expected number also proves that the tag was
    // set.
    EXPECT_EQ(menuItemNamed(menu.get(), QStringLiteral("Text Alignment"))->property("menuTag").toInt(), 13);
    EXPECT_EQ(menuItemNamed(menu.get(), QStringLiteral("Layout Orientation"))->property("menuTag").toInt(), 11);
    // Qt's own items get tags too. The name has to include the shortcut here, because the lookup
    // compares the full text.
    EXPECT_EQ(menuItemNamed(menu.get(), QStringLiteral("Cu&t\tCtrl+X"))->property("menuTag").toInt(), 2);
}

TEST_F(WrappedTextViewTest, RebuildRemovesAndHeadsThePlatformsItems) {
    State<std::string> text;
    WrappedTextView view(text.binding());
    QMenu menu;
    // Builds a submenu whose actions carry platform names as object names, next to a title that
    // the user would see.
    const auto submenu = [&](const QString& title, std::vector<const char*> actions) {
        auto* sub = menu.addMenu(title);
        for (const char* name : actions) sub->addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    };
    menu.addAction(QStringLiteral("Search"))->setObjectName(QStringLiteral("_searchWithGoogleFromMenu:"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Cut"))->setObjectName(QStringLiteral("edit-cut"));
    // An item without an object name: the rebuild has to leave it in place.
    menu.addAction(QStringLiteral("Note"));
    submenu(QStringLiteral("Spelling"), {"showGuessPanel:", "checkSpelling:"});
    submenu(QStringLiteral("Substitutions"), {"toggleAutomaticTextReplacement:"});
    submenu(QStringLiteral("Speech"), {"startSpeaking:", "stopSpeaking:"});
    submenu(QStringLiteral("Direction"), {"changeLayoutOrientation:"});
    view.rebuildContextMenu(&menu);
    // Search, Speech and Direction are gone. The separator that followed Search stays and now
    // comes first, and the two submenus that are kept stand together under their new header.
    EXPECT_EQ(menuItemTexts(&menu), (std::vector<QString>{"-", "Cut", "Note", "Text Editing", "Spelling", "Substitutions", "-",
                                                      "User Interface", "Text Alignment", "Layout Orientation"}));

    // A menu without any platform items still gets the submenus, without "Text Editing".
    QMenu empty;
    view.rebuildContextMenu(&empty);
    EXPECT_EQ(menuItemTexts(&empty), (std::vector<QString>{"-", "User Interface", "Text Alignment", "Layout Orientation"}));
}

// The checked number is the index in the alignment submenu, from 0 for Left or Top to 2 for Right
// or Bottom.
struct TextViewMenuCase {
    const char* orientation;
    const char* alignment;  // as stored; "" for none
    std::vector<QString> alignmentItems;
    int checked;
};

class WrappedTextViewMenus : public WrappedTextViewTest, public testing::WithParamInterface<TextViewMenuCase> {};

TEST_P(WrappedTextViewMenus, SubmenusShowTheViewsState) {
    const TextViewMenuCase menuCase = GetParam();
    // Stored before the view is made, because a view takes its alignment and orientation from the
    // defaults when it starts.
    UserDefaults::standard().setString("textViewLayoutOrientation", menuCase.orientation);
    if (*menuCase.alignment) UserDefaults::standard().setString("textViewAlignment", menuCase.alignment);
    State<std::string> text;
    WrappedTextView view(text.binding());
    std::unique_ptr<QMenu> menu(view.createContextMenu({0, 0}));
    QMenu* alignment = menuItemNamed(menu.get(), QStringLiteral("Text Alignment"))->menu();
    QMenu* orientation = menuItemNamed(menu.get(), QStringLiteral("Layout Orientation"))->menu();
    // The same exact comparison that is expected of the view: "Vertical" with a capital counts as
    // horizontal.
    const bool vertical = std::string(menuCase.orientation) == "vertical";

    std::vector<QString> expected = menuCase.alignmentItems;
    expected.push_back(QStringLiteral("-"));
    expected.push_back(wrapped_text_view::alignmentNoteText());
    EXPECT_EQ(menuItemTexts(alignment), expected);
    // Only the first three entries are choices; the separator and the note follow them. Exactly
    // one is checked, as each index is compared with the expected one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(alignment->actions()[i]->isChecked(), i == menuCase.checked) << i;
        EXPECT_FALSE(alignment->actions()[i]->icon().isNull());
    }
    // The symbols turn a quarter to the left in vertical layout.
    const QImage symbol = alignment->actions()[0]->icon().pixmap(16, 16).toImage();
    const QImage upright = orientation->actions()[0]->icon().pixmap(16, 16).toImage();
    // Only a difference is checked here; the exact turn is checked on the orientation symbols
    // below.
    if (vertical) {
        EXPECT_NE(symbol, upright);
    }
    EXPECT_EQ(menuItemTexts(orientation), (std::vector<QString>{"Horizontal", "Vertical"}));
    EXPECT_EQ(orientation->actions()[0]->isChecked(), !vertical);
    EXPECT_EQ(orientation->actions()[1]->isChecked(), vertical);
    // The Vertical symbol is the Horizontal one turned by -90 degrees, which is to the left
    // because y points down in Qt.
    EXPECT_EQ(orientation->actions()[1]->icon().pixmap(16, 16).toImage(),
              upright.transformed(QTransform().rotate(-90), Qt::SmoothTransformation));
}

// The stored words stay left, center and right in both orientations, and only the titles change:
// "right" with vertical checks Bottom, at index 2.
INSTANTIATE_TEST_SUITE_P(
    OrientationsAndAlignments, WrappedTextViewMenus,
    testing::Values(TextViewMenuCase{"horizontal", "", {"Left", "Center", "Right"}, 0},
                    TextViewMenuCase{"horizontal", "center", {"Left", "Center", "Right"}, 1},
                    TextViewMenuCase{"horizontal", "right", {"Left", "Center", "Right"}, 2},
                    TextViewMenuCase{"vertical", "left", {"Top", "Center", "Bottom"}, 0},
                    TextViewMenuCase{"vertical", "center", {"Top", "Center", "Bottom"}, 1},
                    TextViewMenuCase{"vertical", "right", {"Top", "Center", "Bottom"}, 2},
                    // Only the exact raw texts count.
                    TextViewMenuCase{"Vertical", "justified", {"Left", "Center", "Right"}, 0}));

TEST_F(WrappedTextViewTest, JustifiedTextChecksLeftAndShowsTheJustifySymbol) {
    State<std::string> text;
    WrappedTextView view(text.binding());
    // Justified text is set on the document directly, since the submenu offers no such choice.
    // Left is then the item shown as checked.
    QTextOption option = view.document()->defaultTextOption();
    option.setAlignment(Qt::AlignJustify);
    view.document()->setDefaultTextOption(option);
    std::unique_ptr<QMenu> menu(view.createContextMenu({0, 0}));
    QMenu* alignment = menuItemNamed(menu.get(), QStringLiteral("Text Alignment"))->menu();
    EXPECT_TRUE(alignment->actions()[0]->isChecked());
    QMenu* orientation = menuItemNamed(menu.get(), QStringLiteral("Layout Orientation"))->menu();
    // The expected icon has to be drawn in the same colour as the menu's, or the images would
    // differ for that reason alone.
    const QColor ink = view.palette().color(QPalette::WindowText);
    EXPECT_EQ(orientation->actions()[0]->icon().pixmap(16, 16).toImage(),
              Icons::icon("text.justify", ink).pixmap(16, 16).toImage());
}

TEST_F(WrappedTextViewTest, AlignmentNoteIsTheFixedText) {
    const QString note = wrapped_text_view::alignmentNoteText();
    // Read as UCS-4 because the symbol takes two QChars. That is why the U+2002 space is at index
    // 2 and the body starts at 3.
    EXPECT_EQ(note.toUcs4().front(), wrapped_text_view::infoSymbol);
    EXPECT_EQ(note.mid(2, 1), QString(QChar(0x2002)));
    const QString body = note.mid(3);
    EXPECT_TRUE(body.startsWith(QStringLiteral("This only affects the text editor UI\n—not the proof.")));
    EXPECT_TRUE(body.contains(QStringLiteral("click the ") + QString::fromUcs4(&wrapped_text_view::plusSymbol, 1) +
                              QStringLiteral(" plus\nbutton in the Design area above, then\n")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("choose the Text Alignment attribute.")));
    // Bytes of UTF-8 and not characters: the dash before "not the proof", for example, counts as
    // three. A change of wording has to change this number too.
    EXPECT_EQ(body.toUtf8().size(), 192);
    EXPECT_EQ(body.count(QLatin1Char('\n')), 4);
}

TEST_F(WrappedTextViewTest, ChoicesChangeTheViewAndStartLaterViews) {
    State<std::string> text;
    // Open before the choice is made, to show later that a choice does not reach other views.
    WrappedTextView earlier(text.binding());
    WrappedTextView view(text.binding());
    EXPECT_EQ(view.property("knValue").toMap(),
              (QVariantMap{{"alignment", QStringLiteral("left")}, {"orientation", QStringLiteral("horizontal")}}));

    std::unique_ptr<QMenu> menu(view.createContextMenu({0, 0}));
    // Triggering the action runs its choice without the menu ever being shown.
    menuItemNamed(menuItemNamed(menu.get(), QStringLiteral("Text Alignment"))->menu(), QStringLiteral("Right"))->trigger();
    menuItemNamed(menuItemNamed(menu.get(), QStringLiteral("Layout Orientation"))->menu(), QStringLiteral("Vertical"))->trigger();
    EXPECT_EQ(UserDefaults::standard().string("textViewAlignment"), "right");
    EXPECT_EQ(UserDefaults::standard().string("textViewLayoutOrientation"), "vertical");
    // Masked, because the alignment is a set of flags and may hold a vertical part as well.
    EXPECT_EQ(view.textAlignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(view.layoutOrientation(), LayoutOrientation::vertical);
    EXPECT_EQ(view.property("knValue").toMap(),
              (QVariantMap{{"alignment", QStringLiteral("right")}, {"orientation", QStringLiteral("vertical")}}));
    // The view already open keeps its own; a later one starts with the choice.
    EXPECT_EQ(earlier.textAlignment() & Qt::AlignRight, Qt::Alignment());
    WrappedTextView later(text.binding());
    EXPECT_EQ(later.textAlignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(later.layoutOrientation(), LayoutOrientation::vertical);

    // Calling the methods directly stores the choice just as the menu items do.
    later.alignCenter();
    later.layoutHorizontally();
    EXPECT_EQ(UserDefaults::standard().string("textViewAlignment"), "center");
    EXPECT_EQ(UserDefaults::standard().string("textViewLayoutOrientation"), "horizontal");
}

// Needs no fixture, since the function gets the locale as an argument and the test reads no stored
// settings.
TEST(WrappedTextViewDefaults, RightToLeftLanguagesAlignRight) {
    for (const char* locale : {"ar_EG", "he_IL", "fa_IR", "ur_PK"}) {
        EXPECT_EQ(wrapped_text_view::horizontalAlignmentForLocale(locale), KNHorizontalAlignment::right) << locale;
    }
    // Languages written from left to right, and the plain "C" locale, which names no language,
    // align left.
    for (const char* locale : {"de_DE", "en_US", "ja_JP", "C"}) {
        EXPECT_EQ(wrapped_text_view::horizontalAlignmentForLocale(locale), KNHorizontalAlignment::left) << locale;
    }
}

TEST_F(WrappedTextViewTest, MadeFromTheEnvironmentOfItsPlace) {
    QWidget window;
    Environment::set(&window, keys::controlSize, ControlSize::small);
    Environment::set(&window, keys::fontStyle, std::optional<FontStyle>(FontStyle::monospaced));
    Environment::set(&window, keys::textContainerInset, QSizeF(10, 3));
    Environment::set(&window, keys::automaticTextReplacement, false);
    Environment::set(&window, keys::continuousSpellChecking, true);
    State<std::string> text;
    // Made without a place, then put into the window before it shows.
    auto* view = new WrappedTextView(text.binding());
    // Without a place there is nothing to read from, so the view still has the default typing
    // aids.
    EXPECT_EQ(view->typingAids(), TypingAids{});
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    window.show();
    // 11 is the pixel size for a small control, taken from the window although the view was made
    // outside it.
    EXPECT_EQ(view->font().pixelSize(), 11);
    EXPECT_EQ(view->font().family(), font_style::font(FontStyle::monospaced, 11).family());
    EXPECT_EQ(view->textContainerInset(), QSizeF(10, 3));
    EXPECT_EQ(view->typingAids(), (TypingAids{.automaticTextReplacement = false, .continuousSpellChecking = true}));
    // The text starts at the inset plus the line padding.
    const QRect caret = view->cursorRect();
    // Across it is the inset of 10 plus 5 of line padding, 15 in all; down it is the inset of 3
    // alone.
    EXPECT_EQ(view->viewport()->mapTo(view, caret.topLeft()), QPoint(15, 3));

    // Nothing of it follows later changes.
    Environment::set(&window, keys::controlSize, ControlSize::large);
    QApplication::processEvents();
    EXPECT_EQ(view->font().pixelSize(), 11);
}

}  // namespace
}  // namespace kn::ui
