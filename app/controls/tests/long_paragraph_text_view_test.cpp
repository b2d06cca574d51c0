// The wrapped text view with paragraphs of tens of kilobytes: held in pieces, read, typed into,
// selected, copied, pasted and undone as one paragraph.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/paragraph_pieces.hpp"
#include "app/controls/wrapped_text_view.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

// Drives a text view whose document splits a long paragraph over several blocks, while the stored
// text knows nothing of the cuts. The helpers translate between the two: one turns a document
// position into a stored offset, another rebuilds the stored text from the blocks as an
// independent reference. The fixture binds the view to a State, so the tests can compare the bound
// value, the view's own answer and a plain string that is edited in step with the keys. One test
// uses the piece functions on a bare document without a view.
std::string repeated(const std::string& part, size_t length) {
    std::string text;
    while (text.size() < length) text += part;
    text.resize(length);
    return text;
}

// The place in the stored text of a position in the view's document (ASCII texts).
int storedOffset(const QTextDocument* document, int position) {
    // A block boundary takes up one position in the document, but a cut inside a paragraph has no
    // character in the stored text. With pieces of 10 and 5 characters the second starts at
    // position 11, and 11 - 1 = 10. The end of the first piece, position 10, gives 10 too: both
    // sides of a cut are one stored place.
    int soft = 0;
    for (QTextBlock block = document->begin(); block.isValid() && block.position() <= position; block = block.next()) {
        if (paragraph_pieces::continuesParagraph(block)) ++soft;
    }
    return position - soft;
}

// The first block that continues a paragraph.
QTextBlock firstPiece(const QTextDocument* document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (paragraph_pieces::continuesParagraph(block)) return block;
    }
    return {};
}

// The stored text read from the document's blocks alone.
std::string documentText(const QTextDocument* document) {
    std::string text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A newline belongs only between real paragraphs: not before the first block, and not
        // where a block continues the one before it.
        if (block.previous().isValid() && !paragraph_pieces::continuesParagraph(block)) text += '\n';
        text += block.text().toStdString();
    }
    return text;
}

void expectShortBlocks(const QTextDocument* document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The length of a block includes its separator, which does not count towards the limit.
        EXPECT_LE(block.length() - 1, paragraph_pieces::longestPiece) << "block " << block.blockNumber();
    }
}

// Holds a shown view bound to a State, with its settings kept in a temporary folder. The order of
// the members matters: the settings path needs the folder and the view needs the State's binding,
// and on destruction the view goes before the State it is bound to.
class LongParagraphTextViewTest : public testing::Test {
protected:
    LongParagraphTextViewTest() : view(text.binding()) {
        view.resize(320, 240);
        view.show();
        QApplication::processEvents();
    }
    // Sets the text from the State's side, as the program would, then lets pending events run so
    // that the view has caught up before it is read.
    void load(const std::string& value) {
        text.set(value);
        QApplication::processEvents();
    }
    // Takes a position in the document, not a stored offset, and drops any selection, since the
    // anchor moves along with the cursor.
    void placeCursor(int position) {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        view.setTextCursor(cursor);
    }

    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults{folder / "settings.json"};
    State<std::string> text{""};
    WrappedTextView view;
};

TEST_F(LongParagraphTextViewTest, ALongParagraphIsHeldInPiecesAndReadWhole) {
    const std::string first = repeated("Sphinx of black quartz, judge my vow. ", 50000);
    const std::string second = repeated("0123456789", 30000);  // no space to cut after
    // The text mixes two long paragraphs with a short one and ends in a newline, so real breaks,
    // cuts and an empty last paragraph all have to be told apart.
    const std::string stored = first + "\nshort\u00A0line\n" + second + "\n";
    load(stored);
    EXPECT_GT(view.blockCount(), 15);
    expectShortBlocks(view.document());
    EXPECT_EQ(view.text(), stored);
    EXPECT_EQ(text.get(), stored);  // loading writes nothing back
    // The stored text keeps its no-break space, whereas the plain text gives an ordinary space in
    // its place, so the two expectations differ in that one character.
    const QString plain = QString::fromStdString(stored).replace(QChar::Nbsp, QLatin1Char(' '));
    EXPECT_EQ(view.toPlainText(), plain);
    // Reading by name goes through Qt's property system, a separate way in from the direct call
    // above, and must give the joined text as well.
    EXPECT_EQ(view.property("plainText").toString(), plain);
    // Pieces of the sentences are cut after a space.
    const QTextBlock piece = firstPiece(view.document());
    ASSERT_TRUE(piece.isValid());
    EXPECT_EQ(piece.previous().text().back(), QLatin1Char(' '));
    EXPECT_NE(piece.text().front(), QLatin1Char(' '));
}

TEST_F(LongParagraphTextViewTest, PiecesNeverSplitACharacter) {
    struct Case {
        std::string part;
    };
    // Marks, pairs, a joined emoji, a conjunct, and spaces that marks follow.
    const Case cases[] = {{"e\u0301"}, {"\U0001F600"}, {"\U0001F469\u200D\U0001F4BB"}, {"\u0915\u094D\u0937"}, {"a \u0301"}};
    for (const Case& textCase : cases) {
        // The length is rounded down to whole repeats, because cutting at a byte count could
        // itself split a character. The joined emoji takes 11 bytes, and 60000 % 11 is 6, so 59994
        // bytes are used.
        const std::string stored = repeated(textCase.part, 60000 - 60000 % textCase.part.size());
        load(stored);
        EXPECT_GT(view.blockCount(), 1) << textCase.part;
        EXPECT_EQ(view.text(), stored) << textCase.part;
        // Starts at the second block, as the first has none before it. The text has no newline, so
        // each of these blocks begins at a cut.
        for (QTextBlock block = view.document()->begin().next(); block.isValid(); block = block.next()) {
            const QChar start = block.text().at(0);
            // A low surrogate, a mark or a joiner at the start would mean that the cut fell inside
            // a character. A joiner at the end of the piece before, checked next, would mean the
            // same.
            EXPECT_FALSE(start.isLowSurrogate() || start.isMark() || start.unicode() == 0x200D) << textCase.part;
            EXPECT_NE(block.previous().text().back().unicode(), 0x200D) << textCase.part;
        }
    }
}

TEST_F(LongParagraphTextViewTest, KeysAtTheCutEditTheParagraphAsAnywhere) {
    std::string stored = repeated("Sphinx of black quartz, judge my vow. ", 40000);
    load(stored);
    const QTextBlock piece = firstPiece(view.document());
    ASSERT_TRUE(piece.isValid());
    // Taken before typing, as an edit may move the cuts. From here on the plain string receives
    // each edit at the stored offset and serves as the expected result.
    const int cut = storedOffset(view.document(), piece.position());

    // Typing at the start of a piece.
    placeCursor(piece.position());
    QTest::keyClicks(&view, "X");
    stored.insert(size_t(cut), "X");
    EXPECT_EQ(text.get(), stored);

    // Backspace at the start of a piece deletes the character before the cut; Delete at the end
    // of a piece the one after it.
    placeCursor(firstPiece(view.document()).position());
    const int atStart = storedOffset(view.document(), view.textCursor().position());
    QTest::keyClick(&view, Qt::Key_Backspace);
    // One real character has to go. If the key only removed the block boundary, the stored text
    // would not change at all.
    stored.erase(size_t(atStart - 1), 1);
    EXPECT_EQ(text.get(), stored);
    const QTextBlock later = firstPiece(view.document());
    // The length includes the separator, so one less gives the place after the last character of
    // the piece. The stored offset there is also that of the first character behind the cut, the
    // one Delete has to remove.
    placeCursor(later.previous().position() + later.previous().length() - 1);
    const int atEnd = storedOffset(view.document(), view.textCursor().position());
    QTest::keyClick(&view, Qt::Key_Delete);
    stored.erase(size_t(atEnd), 1);
    EXPECT_EQ(text.get(), stored);
    expectShortBlocks(view.document());

    // Two steps right from the last character of a piece pass the cut as one place.
    const QTextBlock next = firstPiece(view.document());
    // Starts in front of the piece's last character. The first step passes that character and
    // reaches the cut, and the second passes the first character beyond it, so Y lands at before +
    // 2. If the cut counted as a place of its own, Y would land at before + 1.
    placeCursor(next.previous().position() + next.previous().length() - 2);
    const int before = storedOffset(view.document(), view.textCursor().position());
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClicks(&view, "Y");
    stored.insert(size_t(before + 2), "Y");
    EXPECT_EQ(text.get(), stored);
    // Left goes back over the Y, and the two shifted steps then select the characters on either
    // side of the cut. The copy must hold just those two, with no line break between them.
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(stored.substr(size_t(before), 2)));

    // Return starts a paragraph of its own, whose pieces follow it.
    placeCursor(firstPiece(view.document()).position() + 3);
    const int broken = storedOffset(view.document(), view.textCursor().position());
    QTest::keyClick(&view, Qt::Key_Return);
    // Unlike a cut, this break is part of the stored text and adds one character to it.
    stored.insert(size_t(broken), "\n");
    EXPECT_EQ(text.get(), stored);
    EXPECT_EQ(view.text(), stored);
}

TEST_F(LongParagraphTextViewTest, EditsOneAfterAnotherInDifferentPlacesAreReadWhole) {
    // Each read skips what the reads before it found unchanged: edits that move from the end to
    // the start, into the middle and back, as keys, breaks, joins and undo, read as the document.
    load(repeated("Sphinx of black quartz, judge my vow. ", 60000));
    ASSERT_GT(view.blockCount(), 40);
    view.setFocus();
    // The character count includes the final separator, so one less is the last position a cursor
    // can take. It is worked out when a step runs, because the steps before it change the length.
    const auto at = [&](double fraction) {
        return int(fraction * (view.document()->characterCount() - 1));
    };
    // The steps depend on their order. "end again" and "the break joined" go on from wherever the
    // step before left the cursor, and "one undo" takes back the deleted selection.
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"end", [&] { view.moveCursor(QTextCursor::End); QTest::keyClicks(&view, "ab"); }},
        {"end again", [&] { QTest::keyClicks(&view, "cd"); }},
        {"start", [&] { placeCursor(0); QTest::keyClicks(&view, "ef"); }},
        {"middle", [&] { placeCursor(at(0.5)); QTest::keyClicks(&view, "gh"); }},
        {"before the middle", [&] { placeCursor(at(0.3)); QTest::keyClick(&view, Qt::Key_Backspace); }},
        {"after the middle", [&] { placeCursor(at(0.7)); QTest::keyClick(&view, Qt::Key_Delete); }},
        {"at a cut", [&] { placeCursor(firstPiece(view.document()).position()); QTest::keyClick(&view, Qt::Key_Backspace); }},
        {"a break", [&] { placeCursor(at(0.6)); QTest::keyClick(&view, Qt::Key_Return); }},
        {"the break joined", [&] { QTest::keyClick(&view, Qt::Key_Backspace); }},
        {"near the end", [&] { placeCursor(at(0.95)); QTest::keyClicks(&view, "ij"); }},
        {"a selection across pieces", [&] {
             // Selects from 20 to 40 percent of the text, about 12,000 characters. With over 40
             // blocks for 60,000 characters, that reaches across many pieces.
             QTextCursor selection(view.document());
             selection.setPosition(at(0.2));
             selection.setPosition(at(0.4), QTextCursor::KeepAnchor);
             view.setTextCursor(selection);
             QTest::keyClick(&view, Qt::Key_Delete);
         }},
        {"one undo", [&] { view.undo(); }},
        {"every undo", [&] { while (view.document()->isUndoAvailable()) view.undo(); }},
    };
    for (const auto& step : edits) {
        step.edit();
        // Rebuilt from the blocks at every step, so it does not depend on anything the view
        // remembers from earlier reads.
        const std::string expected = documentText(view.document());
        EXPECT_EQ(view.text(), expected) << step.name;
        EXPECT_EQ(text.get(), expected) << step.name;
    }
    // Undoing everything ends at the loaded text and not at an empty one, so the load itself must
    // not be a step that can be undone.
    EXPECT_EQ(view.text(), repeated("Sphinx of black quartz, judge my vow. ", 60000));
}

TEST(StoredTextTest, ChangesInSeveralPlacesBetweenReadsAreReadWhole) {
    // Several changes between two reads, of the same length as what they replace, before and after
    // the blocks that the read before found unchanged.
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));  // it announces changes
    QTextCursor cursor(&document);
    paragraph_pieces::insertText(cursor, QString::fromStdString(repeated("Sphinx of black quartz, judge my vow. ", 40000)));
    ASSERT_GT(document.blockCount(), 30);
    // Created once the text is in place, so the first read has to take in the whole document.
    // Later reads rely on the changes announced through the connection below.
    paragraph_pieces::StoredText stored(&document);
    QObject::connect(&document, &QTextDocument::contentsChange,
                     [&](int position, int, int charsAdded) { stored.changed(position, charsAdded); });
    // Selects as many characters as it then inserts. The document's length stays the same, so a
    // read cannot notice the change by comparing lengths and has to go by the announced positions.
    const auto replace = [&](double fraction, const char* text) {
        QTextCursor edit(&document);
        edit.setPosition(int(fraction * (document.characterCount() - 1)));
        edit.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(std::strlen(text)));
        edit.insertText(QString::fromLatin1(text));
    };
    const struct {
        const char* name;
        std::vector<std::pair<double, const char*>> changes;
    } reads[] = {
        {"the first read", {}},
        {"in the middle", {{0.5, "A"}}},
        {"in front of the middle", {{0.25, "B"}}},
        {"in the middle again", {{0.5, "C"}}},
        {"after the middle, then in front of it", {{0.8, "D"}, {0.4, "E"}}},
        {"at both ends", {{0.0, "F"}, {0.99, "G"}}},
        {"at the end, twice", {{0.99, "H"}, {0.999, "I"}}},
    };
    for (const auto& read : reads) {
        // All changes of a row are made before the single read after them, so several
        // announcements have to be remembered together, including one that lies in front of
        // another made earlier.
        for (const auto& [fraction, text] : read.changes) replace(fraction, text);
        EXPECT_EQ(stored.text(), documentText(&document)) << read.name;
    }
}

TEST_F(LongParagraphTextViewTest, TypingPastTheLongestPieceCutsItAndUndoBringsTheTextBack) {
    // Exactly as long as a piece may be, so a single typed character is enough to require a cut.
    const std::string stored = repeated("judge my vow ", paragraph_pieces::longestPiece);
    load(stored);
    ASSERT_EQ(view.blockCount(), 1);  // not longer than a piece: held whole
    view.setFocus();
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, "abc");
    EXPECT_GT(view.blockCount(), 1);
    expectShortBlocks(view.document());
    // The new cut must not show up in the stored text as a newline.
    EXPECT_EQ(text.get(), stored + "abc");
    while (view.document()->isUndoAvailable()) view.undo();
    // Undo has to take back the cut along with the typed letters; the text must read as before
    // whatever blocks are left.
    EXPECT_EQ(text.get(), stored);
    EXPECT_EQ(view.text(), stored);
}

TEST_F(LongParagraphTextViewTest, SelectionsAcrossPiecesCopyCutAndPasteTheParagraphsText) {
    std::string stored = repeated("Sphinx of black quartz, judge my vow. ", 30000);
    load(stored);
    const QTextBlock piece = firstPiece(view.document());
    // The selection needs a piece with another behind it in the same paragraph, so at least three
    // pieces have to exist.
    ASSERT_TRUE(piece.isValid() && paragraph_pieces::continuesParagraph(piece.next()));
    QTextCursor selection(view.document());
    // Runs from 100 positions before one cut to 100 past the next, with a whole piece in between.
    // In the document this range is two positions longer than in the stored text, which is why
    // both ends are converted below.
    selection.setPosition(piece.position() - 100);
    selection.setPosition(piece.next().position() + 100, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    const int from = storedOffset(view.document(), selection.selectionStart());
    const int to = storedOffset(view.document(), selection.selectionEnd());

    view.copy();
    const std::string copied = stored.substr(size_t(from), size_t(to - from));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(copied));

    view.cut();
    // The string itself is left as it was, because the undo that follows has to bring back exactly
    // this text.
    EXPECT_EQ(text.get(), stored.substr(0, size_t(from)) + stored.substr(size_t(to)));
    view.undo();
    EXPECT_EQ(text.get(), stored);

    // A long paste goes in in pieces, whole.
    const std::string pasted = repeated("pack my box with five dozen liquor jugs ", 20000) + "\n" + repeated("x", 9000);
    QApplication::clipboard()->setText(QString::fromStdString(pasted));
    placeCursor(10);
    view.paste();
    // Position 10 lies in the first block, ahead of any cut, so document position and stored
    // offset are the same number.
    stored.insert(10, pasted);
    EXPECT_EQ(text.get(), stored);
    expectShortBlocks(view.document());
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(stored));
}

}  // namespace
}  // namespace kn::ui
