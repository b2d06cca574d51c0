#pragma once
// Long paragraphs in a plain-text document, held as pieces. Qt lays a text block out whole, on
// every change of it, so a paragraph of megabytes without a line break would be laid out again on
// each key. A paragraph longer than `longestPiece` is therefore kept as several blocks of about
// `pieceLength` characters: every block after the first carries the `continuesParagraph` block
// property, and the break in front of it is no part of the text. The pieces are cut after a space
// where one is near, and never inside a character or in front of a combining mark.
//
// Only the blocks show the cut: the last line of a piece ends where the piece ends. The text read
// from the document (`storedText`, `plainText`) leaves the soft breaks out, so that what is copied
// and stored is the paragraph as it was typed.
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextFormat>

#include <optional>
#include <string>

class QTextCursor;
class QTextDocument;

namespace kn::ui::paragraph_pieces {

// The length that long paragraphs are cut into, and the longest block that is left whole
// (in UTF-16 units).
inline constexpr int pieceLength = 1024;
inline constexpr int longestPiece = 2048;
// The block property of a piece that continues the paragraph of the block before it.
inline constexpr int continuesParagraphProperty = QTextFormat::UserProperty + 0x2029;

bool continuesParagraph(const QTextBlock& block);
// The block format marked as a piece that continues the paragraph before it, or as one that does not.
QTextBlockFormat pieceFormat(QTextBlockFormat format, bool continues);
// Whether a text holds a paragraph longer than `longestPiece`.
bool hasLongParagraph(QStringView text);
// Where the piece that starts at `from` ends: an index after `from` and at most `from +
// pieceLength`, so that the rest of the text starts a piece.
qsizetype cutPosition(QStringView text, qsizetype from);

// Inserts text at the cursor (within the caller's edit block), its paragraphs cut into pieces;
// "\n", "\r\n", "\r" and U+2029 break paragraphs. The cursor ends after the text.
void insertText(QTextCursor& cursor, QStringView text);
// Cuts a block into pieces while it is longer than `longestPiece`.
void cutLongBlock(QTextBlock block);
// Removes the soft breaks right in front of (or after) the cursor's position, so that its piece
// and the one next to it become one block; whether there were any.
bool joinPiecesBefore(QTextCursor cursor);
bool joinPiecesAfter(QTextCursor cursor);
// Whether a soft break lies between two positions.
bool softBreakBetween(const QTextDocument* document, int from, int to);

// The text between two positions as QTextDocument::toPlainText gives it (paragraph and line
// separators as "\n", non-breaking spaces as spaces), the soft breaks left out.
QString plainText(const QTextDocument* document, int from, int to);
// The document's whole raw text in UTF-8, kept up to date: paragraphs end with "\n", non-breaking
// spaces and line separators are kept. A change converts only the blocks it touched and splices
// them into the text kept before, so that a key in a long paragraph costs the piece it edits.
class StoredText {
public:
    explicit StoredText(const QTextDocument* document) : document_(document) {}
    // A change of the document (QTextDocument::contentsChange).
    void changed(int position, int charsAdded);
    const std::string& text();

private:
    void rebuild();

    // A block that a read found unchanged at its side of the change: where it starts (from the
    // document's start at the front, from its end at the back) and the bytes of the text on that
    // side of it.
    struct Mark {
        int position = 0;
        size_t bytes = 0;
    };

    const QTextDocument* document_;
    std::string text_;
    bool stale_ = true;
    std::optional<Mark> head_;
    std::optional<Mark> tail_;
    // What no change has reached since the last read: the characters in front of the first change
    // and after the last one.
    int unchangedFront_ = 0;
    int unchangedBack_ = 0;
};

}  // namespace kn::ui::paragraph_pieces
