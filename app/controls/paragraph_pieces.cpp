#include "app/controls/paragraph_pieces.hpp"

#include <QTextBlockUserData>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <utility>

namespace kn::ui::paragraph_pieces {

namespace {

// How far back from the full length a cut looks for a space.
constexpr qsizetype pieceSpaceReach = 128;

// What a block adds to the stored text (the line break in front of it and its text), in bytes;
// a block that changed has none.
class PieceBytes : public QTextBlockUserData {
public:
    explicit PieceBytes(size_t bytes) : bytes(bytes) {}
    size_t bytes;
};

size_t pieceBytesOf(const QTextBlock& block) { return static_cast<const PieceBytes*>(block.userData())->bytes; }

// The block that starts at the position; none when the position lies inside a block or past the end.
QTextBlock blockStartingAt(const QTextDocument* document, int position) {
    const QTextBlock block = document->findBlock(position);
    return block.isValid() && block.position() == position ? block : QTextBlock();
}

// Appends a block's part of the stored text and notes its length in the block.
void appendPiece(std::string& text, QTextBlock block) {
    const size_t before = text.size();
    if (block.previous().isValid() && !continuesParagraph(block)) text += '\n';
    text += block.text().toStdString();
    block.setUserData(new PieceBytes(text.size() - before));
}

bool pieceBreaksParagraph(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// Whether a cut in front of this character would split a character: a surrogate pair, a base and
// its marks, a joined emoji sequence (the grapheme boundaries, read in a window around the place).
bool pieceCannotStartAt(QStringView text, qsizetype at) {
    if (text[at].isLowSurrogate()) return true;
    constexpr qsizetype reach = 32;
    const qsizetype from = std::max<qsizetype>(0, at - reach);
    const qsizetype to = std::min(text.size(), at + reach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.sliced(from, to - from).toString());
    finder.setPosition(at - from);
    return !finder.isAtBoundary();
}

}  // namespace

QTextBlockFormat pieceFormat(QTextBlockFormat format, bool continues) {
    if (continues) {
        format.setProperty(continuesParagraphProperty, true);
    } else {
        format.clearProperty(continuesParagraphProperty);
    }
    return format;
}

bool continuesParagraph(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().boolProperty(continuesParagraphProperty);
}

bool hasLongParagraph(QStringView text) {
    if (text.size() <= longestPiece) return false;
    qsizetype start = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (pieceBreaksParagraph(text[index])) {
            start = index + 1;
        } else if (index - start >= longestPiece) {
            return true;
        }
    }
    return false;
}

qsizetype cutPosition(QStringView text, qsizetype from) {
    const qsizetype full = std::min(text.size(), from + pieceLength);
    if (full >= text.size()) return text.size();
    // After the spaces that end a word, where one is near.
    for (qsizetype at = full; at > std::max(from + 1, full - pieceSpaceReach); --at) {
        if (text[at - 1].isSpace() && !text[at].isSpace() && !pieceCannotStartAt(text, at)) return at;
    }
    qsizetype at = full;
    while (at > from + 1 && pieceCannotStartAt(text, at)) --at;
    return at > from + 1 ? at : full;
}

void insertText(QTextCursor& cursor, QStringView text) {
    const QTextBlockFormat base = cursor.blockFormat();
    qsizetype start = 0;
    bool firstParagraph = true;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !pieceBreaksParagraph(text[end])) ++end;
        if (!firstParagraph) cursor.insertBlock(pieceFormat(base, false));
        firstParagraph = false;
        const QStringView paragraph = text.sliced(start, end - start);
        for (qsizetype from = 0; from < paragraph.size();) {
            const qsizetype until = paragraph.size() - from > longestPiece ? cutPosition(paragraph, from) : paragraph.size();
            if (from > 0) cursor.insertBlock(pieceFormat(base, true));
            cursor.insertText(paragraph.sliced(from, until - from).toString());
            from = until;
        }
        if (end >= text.size()) break;
        start = end + 1;
        if (text[end] == QLatin1Char('\r') && start < text.size() && text[start] == QLatin1Char('\n')) ++start;
    }
}

void cutLongBlock(QTextBlock block) {
    while (block.isValid() && block.length() - 1 > longestPiece) {
        const QString text = block.text();
        const qsizetype cut = cutPosition(text, 0);
        if (cut <= 0 || cut >= text.size()) return;
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + int(cut));
        cursor.insertBlock(pieceFormat(block.blockFormat(), true), cursor.charFormat());
        block = cursor.block();
    }
}

bool joinPiecesBefore(QTextCursor cursor) {
    cursor.clearSelection();
    bool joined = false;
    while (cursor.atBlockStart() && continuesParagraph(cursor.block())) {
        cursor.deletePreviousChar();
        joined = true;
    }
    return joined;
}

bool joinPiecesAfter(QTextCursor cursor) {
    cursor.clearSelection();
    bool joined = false;
    while (cursor.atBlockEnd() && continuesParagraph(cursor.block().next())) {
        cursor.deleteChar();
        joined = true;
    }
    return joined;
}

bool softBreakBetween(const QTextDocument* document, int from, int to) {
    if (from > to) std::swap(from, to);
    for (QTextBlock block = document->findBlock(from).next(); block.isValid() && block.position() <= to; block = block.next()) {
        if (continuesParagraph(block)) return true;
    }
    return false;
}

QString plainText(const QTextDocument* document, int from, int to) {
    if (from > to) std::swap(from, to);
    QString text;
    text.reserve(to - from);
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        const int position = block.position();
        if (position > from && !continuesParagraph(block)) text += QLatin1Char('\n');
        const int start = std::max(from, position) - position;
        const int end = std::min(to, position + block.length() - 1) - position;
        if (end > start) text += QStringView(block.text()).sliced(start, end - start);
    }
    for (QChar& c : text) {
        if (c == QChar::Nbsp) {
            c = QLatin1Char(' ');
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char('\n');
        }
    }
    return text;
}

void StoredText::changed(int position, int charsAdded) {
    for (QTextBlock block = document_->findBlock(position); block.isValid() && block.position() <= position + charsAdded;
         block = block.next()) {
        block.setUserData(nullptr);
    }
    // The document is changed already: what lies after the change's end is as it was.
    unchangedFront_ = std::min(unchangedFront_, position);
    unchangedBack_ = std::min(unchangedBack_, document_->characterCount() - (position + charsAdded));
    stale_ = true;
}

const std::string& StoredText::text() {
    if (!stale_) return text_;
    stale_ = false;
    const int front = std::exchange(unchangedFront_, std::numeric_limits<int>::max());
    const int back = std::exchange(unchangedBack_, std::numeric_limits<int>::max());
    // The blocks in front of the change and after it are as they were: only the run of changed
    // blocks between them is converted. The last read's marks skip the blocks that no change has
    // reached since, so that a key costs the blocks it changed, wherever it is typed.
    size_t prefix = 0;
    QTextBlock block = document_->begin();
    if (head_ && head_->position <= front) {
        if (const QTextBlock marked = blockStartingAt(document_, head_->position); marked.isValid()) {
            block = marked;
            prefix = head_->bytes;
        }
    }
    for (; block.isValid() && block.userData(); block = block.next()) prefix += pieceBytesOf(block);
    if (!block.isValid()) {
        if (prefix != text_.size()) rebuild();
        return text_;
    }
    head_ = Mark{block.position(), prefix};
    std::string middle;
    QTextBlock rest = block;
    for (; rest.isValid() && !rest.userData(); rest = rest.next()) appendPiece(middle, rest);
    // The kept tail starts a block, and neither it nor the break in front of it was changed.
    const int count = document_->characterCount();
    const QTextBlock tail =
        tail_ && tail_->position < back ? blockStartingAt(document_, count - tail_->position) : QTextBlock();
    size_t suffix = 0;
    QTextBlock after = rest;
    for (; after.isValid() && !(after == tail); after = after.next()) {
        // Changes in more than one place since the text was last read: made again whole.
        if (!after.userData()) {
            rebuild();
            return text_;
        }
        suffix += pieceBytesOf(after);
    }
    if (after.isValid()) suffix += tail_->bytes;
    if (prefix + suffix > text_.size()) {
        rebuild();
        return text_;
    }
    text_.replace(prefix, text_.size() - prefix - suffix, middle);
    if (rest.isValid()) {
        tail_ = Mark{count - rest.position(), suffix};
    } else {
        tail_.reset();
    }
    return text_;
}

void StoredText::rebuild() {
    head_.reset();
    tail_.reset();
    text_.clear();
    text_.reserve(size_t(document_->characterCount()));
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) appendPiece(text_, block);
}

}  // namespace kn::ui::paragraph_pieces
