#include "app/controls/wrapped_text_view.hpp"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/controls/paragraph_pieces.hpp"
#include "app/foundation/user_defaults_extensions.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::ui {

namespace {

// The space between the text container's edge and the text, on each side of a line.
constexpr double wrappedTextLinePadding = 5;

Qt::Alignment wrappedTextQtAlignment(KNHorizontalAlignment alignment) {
    // Absolute, so that a right-to-left paragraph keeps the chosen side.
    switch (alignment) {
        case KNHorizontalAlignment::left: return Qt::AlignLeft | Qt::AlignAbsolute;
        case KNHorizontalAlignment::center: return Qt::AlignHCenter;
        case KNHorizontalAlignment::right: return Qt::AlignRight | Qt::AlignAbsolute;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

QString wrappedTextAlignmentName(Qt::Alignment alignment) {
    if (alignment & Qt::AlignJustify) return QStringLiteral("justified");
    if (alignment & Qt::AlignHCenter) return QStringLiteral("center");
    if (alignment & Qt::AlignRight) return QStringLiteral("right");
    return QStringLiteral("left");
}

}  // namespace

namespace wrapped_text_view {

KNHorizontalAlignment horizontalAlignmentForLocale(const std::string& identifier) {
    const auto language = Locale(identifier).languageCode();
    if (!language) return KNHorizontalAlignment::left;
    return icu::Locale(language->c_str()).isRightToLeft() ? KNHorizontalAlignment::right : KNHorizontalAlignment::left;
}

KNHorizontalAlignment defaultHorizontalAlignment() {
    static const KNHorizontalAlignment alignment = horizontalAlignmentForLocale(Locale::current().identifier());
    return alignment;
}

KNHorizontalAlignment storedAlignment() {
    if (const auto stored = user_defaults::optionalString(alignmentDefaultsKey)) {
        if (const auto alignment = fromRawValue<KNHorizontalAlignment>(*stored)) return *alignment;
    }
    return defaultHorizontalAlignment();
}

LayoutOrientation storedLayoutOrientation() {
    const auto stored = user_defaults::optionalString(orientationDefaultsKey);
    return stored == "vertical" ? LayoutOrientation::vertical : LayoutOrientation::horizontal;
}

}  // namespace wrapped_text_view

WrappedTextView::WrappedTextView(Binding<std::string> value, QWidget* parent)
    : QPlainTextEdit(parent), value_(std::move(value)), stored_(document()) {
    setFrameShape(QFrame::NoFrame);
    // The editor around the view draws the surface.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    make();
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int charsAdded) { stored_.changed(position, charsAdded); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (refreshing_) return;
        // The refresh that the write sets off compares the binding with this text rather than
        // reading the whole document again. The kept text itself is written (the binding copies
        // it): only a later read of the view changes it, and none comes before the write is done.
        const std::string& typed = stored_.text();
        const std::string* before = written_;
        written_ = &typed;
        const QPointer<WrappedTextView> self(this);
        // The typing of one focus is one undo step, as in the platform's text views.
        EditHistory::Scope scope(hasFocus() ? EditHistory::merging(FocusSessionKey::of(this)) : EditHistory::step());
        value_.set(typed);
        if (self) written_ = before;
    });
    refreshOn(this, value_, [this] { refresh(); });
}

std::string WrappedTextView::text() const {
    // The raw text keeps non-breaking spaces and line separators, which toPlainText() would turn
    // into plain spaces and line breaks; only the paragraph breaks become "\n". Kept up to date
    // piece by piece, so that a key converts only the piece it edits.
    return stored_.text();
}

void WrappedTextView::setPlainText(const QString& text) {
    if (!paragraph_pieces::hasLongParagraph(text)) {
        QPlainTextEdit::setPlainText(text);
        return;
    }
    // Emptied as Qt does it (the cursor, the scroll position and the undo history start again),
    // then filled in pieces in one change, which Qt lays out only where it is shown.
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    QPlainTextEdit::setPlainText(QString());
    QTextDocument* shown = document();
    const bool undo = shown->isUndoRedoEnabled();
    shown->setUndoRedoEnabled(false);
    QTextCursor cursor(shown);
    cursor.beginEditBlock();
    paragraph_pieces::insertText(cursor, text);
    cursor.endEditBlock();
    shown->setUndoRedoEnabled(undo);
    shown->setModified(false);
    moveCursor(QTextCursor::Start);
    layOutAroundCursor();
    refreshing_ = wasRefreshing;
    if (!wasRefreshing) emit textChanged();
}

QString WrappedTextView::toPlainText() const {
    const int end = document()->characterCount() - 1;
    if (!paragraph_pieces::softBreakBetween(document(), 0, end)) return QPlainTextEdit::toPlainText();
    return paragraph_pieces::plainText(document(), 0, end);
}

void WrappedTextView::refresh() {
    // During the view's own write, a binding that keeps what it is written holds the view's text;
    // another may have rewritten it.
    if (written_ && value_.keepsWrittenValues()) return;
    // A stored text is compared where it lives: during the view's own write with the text it wrote,
    // else with the document's text.
    const auto wanted = value_.view();
    if (written_ ? *wanted == *written_ : *wanted == text()) return;
    const QString shown = QString::fromStdString(*wanted);
    refreshing_ = true;
    setPlainText(shown);
    refreshing_ = false;
}

void WrappedTextView::make() {
    refreshing_ = true;
    const double size = control_size::systemFontSize(Environment::get(this, keys::controlSize));
    const std::optional<FontStyle> style = Environment::get(this, keys::fontStyle);
    setFont(font_style::font(style.value_or(FontStyle::control), size, QFont::Normal));

    applyAlignment(wrapped_text_view::storedAlignment());
    orientation_ = wrapped_text_view::storedLayoutOrientation();

    typingAids_ = TypingAids{
        .automaticTextReplacement = Environment::get(this, keys::automaticTextReplacement),
        .automaticDataDetection = Environment::get(this, keys::automaticDataDetection),
        .automaticDashSubstitution = Environment::get(this, keys::automaticDashSubstitution),
        .automaticSpellingCorrection = Environment::get(this, keys::automaticSpellingCorrection),
        .automaticQuoteSubstitution = Environment::get(this, keys::automaticQuoteSubstitution),
        .automaticTextCompletion = Environment::get(this, keys::automaticTextCompletion),
        .continuousSpellChecking = Environment::get(this, keys::continuousSpellChecking),
    };
    setReadOnly(!isEnabled());
    inset_ = Environment::get(this, keys::textContainerInset);
    applyInset();
    publishValue();
    refreshing_ = false;
}

void WrappedTextView::applyInset() {
    // The document margin insets the text on every side and scrolls with it; the viewport
    // margins add what one side needs beyond the other.
    const double leading = std::max(0.0, inset_.width() + wrappedTextLinePadding);
    const double top = std::max(0.0, inset_.height());
    const double margin = std::min(leading, top);
    document()->setDocumentMargin(margin);
    const int horizontal = int(std::lround(leading - margin));
    const int vertical = int(std::lround(top - margin));
    setViewportMargins(horizontal, vertical, horizontal, vertical);
}

Qt::Alignment WrappedTextView::textAlignment() const {
    return document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
}

void WrappedTextView::applyAlignment(KNHorizontalAlignment alignment) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(wrappedTextQtAlignment(alignment));
    document()->setDefaultTextOption(option);
    publishValue();
}

void WrappedTextView::applyOrientation(LayoutOrientation orientation) {
    orientation_ = orientation;
    publishValue();
}

void WrappedTextView::publishValue() {
    const std::string_view orientation = rawValue(orientation_);
    setProperty("knValue",
                QVariantMap{{QStringLiteral("alignment"), wrappedTextAlignmentName(textAlignment())},
                            {QStringLiteral("orientation"), QString::fromUtf8(orientation.data(), qsizetype(orientation.size()))}});
}

void WrappedTextView::alignLeft() { chooseAlignment(KNHorizontalAlignment::left); }
void WrappedTextView::alignCenter() { chooseAlignment(KNHorizontalAlignment::center); }
void WrappedTextView::alignRight() { chooseAlignment(KNHorizontalAlignment::right); }
void WrappedTextView::layoutHorizontally() { chooseOrientation(LayoutOrientation::horizontal); }
void WrappedTextView::layoutVertically() { chooseOrientation(LayoutOrientation::vertical); }

void WrappedTextView::chooseAlignment(KNHorizontalAlignment alignment) {
    applyAlignment(alignment);
    UserDefaults::standard().setString(wrapped_text_view::alignmentDefaultsKey, std::string(rawValue(alignment)));
}

void WrappedTextView::chooseOrientation(LayoutOrientation orientation) {
    applyOrientation(orientation);
    UserDefaults::standard().setString(wrapped_text_view::orientationDefaultsKey, std::string(rawValue(orientation)));
}

bool WrappedTextView::event(QEvent* event) {
    // Made again when it is first polished (before it shows), in the environment of the place
    // it was put into.
    if (event->type() == QEvent::Polish && !polished_) {
        polished_ = true;
        make();
    }
    return QPlainTextEdit::event(event);
}

void WrappedTextView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Tab and Ctrl+Shift+Tab leave the text, as in Qt's text editors (Tab types a tab).
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        event->accept();
        return;
    }
    const bool lineBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
    if (!lineBreak || isReadOnly()) {
        editKeyPress(event);
        return;
    }
    QPointer<WrappedTextView> self(this);
    if (const auto typed = Environment::get(this, keys::onLineBreakTyped)) typed();
    if (!self) return;
    if (Environment::get(this, keys::navigationWithTab)) {
        if (const auto enter = Environment::get(this, keys::onEnterAction)) {
            enter();
            event->accept();
            return;
        }
    }
    // Shift+Return too breaks the paragraph (Qt would insert a line separator character).
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, QStringLiteral("\r"),
                    event->isAutoRepeat(), ushort(event->count()));
    const int blocks = blockCount();
    layOutAroundCursor();
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    // The new paragraph took the block format of the one it was cut from, which may be a piece
    // of a long paragraph: it starts a paragraph of its own.
    QTextCursor cursor = textCursor();
    if (blockCount() > blocks && paragraph_pieces::continuesParagraph(cursor.block())) {
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(paragraph_pieces::pieceFormat(cursor.blockFormat(), false));
        cursor.endEditBlock();
    }
    cutEditedBlock();
}

void WrappedTextView::editKeyPress(QKeyEvent* event) {
    using paragraph_pieces::continuesParagraph;
    QTextCursor cursor = textCursor();
    layOutAroundCursor();
    const bool backward = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
                         event->matches(QKeySequence::DeleteEndOfLine);
    const bool atCut = !isReadOnly() && !cursor.hasSelection() &&
                       ((backward && cursor.atBlockStart() && continuesParagraph(cursor.block())) ||
                        (forward && cursor.atBlockEnd() && continuesParagraph(cursor.block().next())));
    if (atCut) {
        // The pieces on both sides become one block first, so that the key deletes characters
        // (and words) as anywhere else; the block is cut again where it grew too long. The key
        // itself runs outside any open edit, as Qt's cursor code needs the layout it leaves.
        QTextCursor group(document());
        group.beginEditBlock();
        if (backward) {
            paragraph_pieces::joinPiecesBefore(cursor);
        } else {
            paragraph_pieces::joinPiecesAfter(cursor);
        }
        group.endEditBlock();
        layOutAroundCursor();
        QPlainTextEdit::keyPressEvent(event);
        cutEditedBlock();
        return;
    }
    const bool step = event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::MoveToPreviousChar) ||
                      event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
    QPlainTextEdit::keyPressEvent(event);
    if (step) {
        // The end of a piece and the start of the next are one place in the text: a step that only
        // went over the cut goes one character further.
        const QTextCursor now = textCursor();
        const bool select = event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
        const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if (now.position() == cursor.position() + 1 && now.atBlockStart() && continuesParagraph(now.block())) {
            moveCursor(QTextCursor::NextCharacter, mode);
        } else if (now.position() == cursor.position() - 1 && cursor.atBlockStart() && continuesParagraph(cursor.block())) {
            moveCursor(QTextCursor::PreviousCharacter, mode);
        }
        return;
    }
    cutEditedBlock();
}

void WrappedTextView::layOutAroundCursor() {
    // A change of several blocks (a cut, a join, a paste) leaves them to be laid out when they are
    // shown; Qt's cursor code reads the lines of the cursor's block and of its neighbours at once.
    const QTextBlock block = textCursor().block();
    for (const QTextBlock& near : {block.previous(), block, block.next()}) {
        if (near.isValid() && near.layout()->lineCount() == 0) document()->documentLayout()->blockBoundingRect(near);
    }
}

void WrappedTextView::cutEditedBlock() {
    const QTextBlock block = textCursor().block();
    if (block.length() - 1 <= paragraph_pieces::longestPiece) return;
    QTextCursor group(document());
    group.joinPreviousEditBlock();
    paragraph_pieces::cutLongBlock(block);
    group.endEditBlock();
    layOutAroundCursor();
}

void WrappedTextView::inputMethodEvent(QInputMethodEvent* event) {
    QPlainTextEdit::inputMethodEvent(event);
    // Not while a composition is shown: it belongs to the block it is typed in.
    if (event->preeditString().isEmpty()) cutEditedBlock();
}

QMimeData* WrappedTextView::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    if (!paragraph_pieces::softBreakBetween(document(), cursor.selectionStart(), cursor.selectionEnd())) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    auto* data = new QMimeData;
    data->setText(paragraph_pieces::plainText(document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void WrappedTextView::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    QTextCursor cursor = textCursor();
    const qsizetype grown = cursor.block().length() + text.size() - (cursor.selectionEnd() - cursor.selectionStart());
    if (!paragraph_pieces::hasLongParagraph(text) && grown <= paragraph_pieces::longestPiece) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Inserted in pieces: Qt would lay the grown paragraph out whole.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextBlock first = cursor.block();
    paragraph_pieces::insertText(cursor, text);
    paragraph_pieces::cutLongBlock(cursor.block());
    paragraph_pieces::cutLongBlock(first);
    cursor.endEditBlock();
    setTextCursor(cursor);
    layOutAroundCursor();
    ensureCursorVisible();
}

bool WrappedTextView::focusNextPrevChild(bool next) {
    if (Environment::get(this, keys::navigationWithTab)) {
        // Consumed also when nothing else can take the focus.
        QWidget::focusNextPrevChild(next);
        return true;
    }
    return QPlainTextEdit::focusNextPrevChild(next);
}

void WrappedTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* WrappedTextView::createContextMenu(const QPoint& position) {
    QMenu* menu = createStandardContextMenu(position);
    rebuildContextMenu(menu);
    return menu;
}

void WrappedTextView::dragEnterEvent(QDragEnterEvent* event) {
    // A file manager's drag carries the paths as text too: refused whole, so a dropped file
    // inserts nothing.
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void WrappedTextView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void WrappedTextView::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

}  // namespace kn::ui
