#include "app/controls/wrapped_text_view.hpp"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextDocument>
#include <QTextOption>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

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
    : QPlainTextEdit(parent), value_(std::move(value)) {
    setFrameShape(QFrame::NoFrame);
    // The editor around the view draws the surface.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    make();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (refreshing_) return;
        // The refresh that the write sets off compares the binding with this text rather than
        // reading the whole document again.
        const std::string typed = text();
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
    // into plain spaces and line breaks; only the paragraph breaks become "\n". They are replaced
    // in the UTF-8 text, by jumping from one to the next, which is far cheaper than a pass over
    // every UTF-16 unit of a long text on each key.
    std::string text = document()->toRawText().toStdString();
    static constexpr std::string_view paragraphBreak = "\u2029";
    size_t found = text.find(paragraphBreak);
    if (found == std::string::npos) return text;
    size_t written = found;
    while (found != std::string::npos) {
        text[written++] = '\n';
        const size_t from = found + paragraphBreak.size();
        found = text.find(paragraphBreak, from);
        const size_t until = found == std::string::npos ? text.size() : found;
        std::memmove(text.data() + written, text.data() + from, until - from);
        written += until - from;
    }
    text.resize(written);
    return text;
}

void WrappedTextView::refresh() {
    // A stored text is compared where it lives; during the view's own write, with the text it
    // wrote (the binding may have rewritten it), else with the document's text.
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
    const bool lineBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
    if (!lineBreak || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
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
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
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
