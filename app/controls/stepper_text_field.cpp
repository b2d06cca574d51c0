/*
 * Runs a line edit whose text is interpreted by a coordinator: it decides what typing, stepping
 * and the end of editing mean for the bound value, and what text to show for it. Edits go out
 * through userEdited(), step() and endEditing(), and changes of the source come back through
 * refresh(), which is ignored while an edit is on its way out. Inserted and copied text passes
 * through the coordinator's substitutions on the key, input method, clipboard and drop paths.
 * Accessory views sit inside the field, and the text margins are derived from their widths, so
 * layout comes before margins.
 */
#include "app/controls/stepper_text_field.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/controls/accessibility.hpp"
#include "app/controls/adaptive_opacity.hpp"
#include "app/controls/system_ui.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

namespace {

// Qt's horizontal margin inside a line edit's contents rectangle.
constexpr int lineEditHorizontalMargin = 2;

// Sets a flag for the lifetime of the guard and restores it afterwards.
class RoutingGuard {
public:
    // The former value is restored rather than false, so an inner guard that ends does not clear
    // the flag for an outer one.
    explicit RoutingGuard(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~RoutingGuard() { flag_ = before_; }
    RoutingGuard(const RoutingGuard&) = delete;
    RoutingGuard& operator=(const RoutingGuard&) = delete;

private:
    bool& flag_;
    bool before_;
};

// The menu is the context of the connection, so the callback goes away with the menu.
QAction* addEditAction(QMenu* menu, const char* name, const QString& title, QKeySequence::StandardKey key, bool enabled,
                       std::function<void()> run) {
    QAction* action = menu->addAction(title);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(key));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

}  // namespace

StepperTextField::StepperTextField(std::unique_ptr<StepperTextFieldCoordinator> coordinator, StepperTextFieldLook look,
                                   QWidget* parent)
    : QLineEdit(parent), coordinator_(std::move(coordinator)), look_(std::move(look)) {
    setPlaceholderText(look_.prompt);
    // setText() does not emit textEdited, so text shown by refresh() is not sent back to the
    // coordinator as typing.
    connect(this, &QLineEdit::textEdited, this, &StepperTextField::userEdited);
    // The accessories are made in the constructor, usually before the field is named, so their
    // names have to follow a later change.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        if (leading_) leading_->setObjectName(name + QStringLiteral("LeadingAccessory"));
        if (trailing_) trailing_->setObjectName(name + QStringLiteral("TrailingAccessory"));
    });
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { applyEnvironment(); });
    Environment::onChange<std::optional<FontStyle>>(this, keys::fontStyle, this,
                                                    [this](const std::optional<FontStyle>&) { applyEnvironment(); });
    applyEnvironment();
    refreshOn(this, coordinator_->source(), [this] { refresh(); });
    if (holdsNumber()) accessibility::readAsNumberField(this);
}

StepperTextField::~StepperTextField() = default;

ControlSize StepperTextField::controlSize() const { return Environment::get(this, keys::controlSize); }

// A range function, when set, takes precedence over the coordinator's fixed limits and is asked
// anew on each call.
NumberRange StepperTextField::validRange() const {
    if (validRange_) return validRange_();
    return {coordinator_->minimum, coordinator_->maximum};
}

// Finds where the text starts from the alignment, then measures the text before the offset. The
// offset is clamped to the text; the position after the last character gives a box one pixel wide.
QRect StepperTextField::characterBox(int offset) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    contents.adjust(lineEditHorizontalMargin, 0, -lineEditHorizontalMargin, 0);
    const QString shown = displayText();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(shown);
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    int left = contents.left();
    if (horizontal & Qt::AlignRight) {
        // QRect::right() is the last pixel inside, hence the 1: contents from 0 to 99 and a text
        // 30 wide start the text at 70.
        left = contents.right() + 1 - width;
    } else if (horizontal & Qt::AlignHCenter) {
        left = contents.left() + (contents.width() - width) / 2;
    }
    offset = std::clamp(offset, 0, int(shown.size()));
    const int before = metrics.horizontalAdvance(shown.left(offset));
    const int advance = offset < shown.size() ? metrics.horizontalAdvance(shown.mid(offset, 1)) : 1;
    const int height = metrics.height();
    return QRect(left + before, contents.top() + (contents.height() - height) / 2, std::max(advance, 1), height);
}

// The insets are measured from the bezel's own inset, which updateTextMargins() adds back. With a
// padding of 5, an accessory 12 wide and a bezel inset of 4, the result is 5 + 12 + 5 - 4 = 18;
// without the accessory it is 1.
std::pair<double, double> StepperTextField::textInsets(TextFieldPadding leading, double leadingAccessoryWidth,
                                                       TextFieldPadding trailing, double trailingAccessoryWidth,
                                                       ControlSize size) {
    const double bezel = SystemUI::Padding::textInset(true, size);
    auto inset = [&](TextFieldPadding padding, double accessory) {
        const double width = padding.width(size);
        return (accessory > 0 ? width + accessory + width : width) - bezel;
    };
    return {inset(leading, leadingAccessoryWidth), inset(trailing, trailingAccessoryWidth)};
}

QRect StepperTextField::leadingAccessoryRect(TextFieldPadding padding, QSizeF accessory, QSize field, ControlSize size) {
    const double x = padding.width(size) + SystemUI::Padding::bezelOffset() + padding.extraPoint();
    // Halves round away from zero: an accessory 13 high in a field 22 high sits at 5, not 4.
    const double y = std::round((field.height() - accessory.height()) / 2);
    return QRect(int(std::round(x)), int(y), int(std::ceil(accessory.width())), int(std::ceil(accessory.height())));
}

QRect StepperTextField::trailingAccessoryRect(TextFieldPadding padding, QSizeF accessory, QSize field, ControlSize size) {
    // The width is rounded up before it is subtracted, so the view's right edge keeps its distance
    // from the field's edge. In a field 100 wide, with a bezel offset of 1, a padding of 4, no
    // extra point and an accessory of 12.4, the view starts at 82 and is 13 wide.
    const double width = std::ceil(accessory.width());
    const double x = field.width() - SystemUI::Padding::bezelOffset() - padding.width(size) - padding.extraPoint() - width;
    const double y = std::round((field.height() - accessory.height()) / 2);
    return QRect(int(std::round(x)), int(y), int(width), int(std::ceil(accessory.height())));
}

void StepperTextField::setAccessories(std::optional<TextFieldAccessory> leading, std::optional<TextFieldAccessory> trailing) {
    look_.leadingAccessory = std::move(leading);
    look_.trailingAccessory = std::move(trailing);
    rebuildAccessories();
}

// Reads the environment again and applies it. A font given in the look wins over the environment's
// font style, which wins over the default; the default depends on whether the coordinator shows
// numbers.
void StepperTextField::applyEnvironment() {
    const ControlSize size = controlSize();
    const double points = control_size::systemFontSize(size);
    if (look_.font) {
        setFont(*look_.font);
    } else if (auto style = Environment::get(this, keys::fontStyle)) {
        setFont(font_style::font(*style, points));
    } else {
        setFont(font_style::font(coordinator_->showsNumbers() ? FontStyle::monospacedDigit : FontStyle::control, points));
    }
    setAlignment(multiline_text_alignment::horizontalAlignment(Environment::get(this, keys::multilineTextAlignment),
                                                               layoutDirection()) |
                 Qt::AlignVCenter);
    if (look_.textColor) {
        QPalette colors = palette();
        colors.setColor(QPalette::Text, *look_.textColor);
        setPalette(colors);
    }
    // Accessories are made for one control size, so another size needs new views and not just a
    // new layout. The margins are updated below in either case, as the font or alignment may have
    // changed alone.
    if (builtForSize_ != size) rebuildAccessories();
    updateTextMargins();
}

// Replaces both accessory views with new ones from their factories, then lays them out. Pointers
// to the former views are invalid afterwards.
void StepperTextField::rebuildAccessories() {
    const ControlSize size = controlSize();
    builtForSize_ = size;
    auto make = [&](QPointer<QWidget>& view, const std::optional<TextFieldAccessory>& accessory, const AdaptiveOpacity& opacity,
                    const QString& suffix) {
        // The pointers are QPointers, so a view already destroyed elsewhere reads as null and
        // deleting it does nothing.
        delete view.data();
        view = nullptr;
        if (!accessory || !accessory->factory) return;
        QWidget* made = accessory->factory(this, size);
        // A factory may decline by returning null, which leaves that side without an accessory and
        // its reserved width at 0.
        if (!made) return;
        made->setParent(this);
        made->setObjectName(objectName() + suffix);
        // Clicks on an accessory that is not interactive go through to the field and place the
        // cursor there.
        made->setAttribute(Qt::WA_TransparentForMouseEvents, !accessory->interactive);
        made->setFocusPolicy(accessory->interactive ? made->focusPolicy() : Qt::NoFocus);
        // A drawn unit or picture is the field's description, not text of its own.
        if (!accessory->interactive) accessibility::hideFromReader(made);
        applyAdaptiveOpacity(made, opacity);
        // Made in a field not yet shown, it is not hidden and shows with the field (showing it now
        // would lay it out before the field has its size and fonts).
        if (made->isHidden()) made->show();
        view = made;
    };
    make(leading_, look_.leadingAccessory, AdaptiveOpacity::leadingAccessory(), QStringLiteral("LeadingAccessory"));
    make(trailing_, look_.trailingAccessory, AdaptiveOpacity::trailingAccessory(), QStringLiteral("TrailingAccessory"));
    layoutAccessories();
    updateTextMargins();
}

// Places the views and records the widths to reserve for them. It does not move the text, so
// updateTextMargins() has to run after it.
void StepperTextField::layoutAccessories() {
    const ControlSize size = controlSize();
    if (leading_) leading_->setGeometry(leadingAccessoryRect(look_.leadingPadding, leading_->sizeHint(), this->size(), size));
    if (trailing_) trailing_->setGeometry(trailingAccessoryRect(look_.trailingPadding, trailing_->sizeHint(), this->size(), size));
    // The reserved widths: a view that has no width yet keeps the previous one.
    auto reserved = [](const QWidget* view, double current) {
        if (!view) return 0.0;
        const double width = std::ceil(double(view->sizeHint().width()));
        return width > 0 ? width : current;
    };
    const double leadingWidth = reserved(leading_, leadingWidth_);
    const double trailingWidth = reserved(trailing_, trailingWidth_);
    if (leadingWidth != leadingWidth_ || trailingWidth != trailingWidth_) {
        leadingWidth_ = leadingWidth;
        trailingWidth_ = trailingWidth;
        update();
    }
}

// Converts the wanted insets into QLineEdit's text margins, which count from inside the frame and
// the built-in margin. With an inset of 18, a bezel inset of 4 and 4 pixels already taken by the
// style, the margin is 18 + 4 - 4 = 18. A negative result becomes 0.
void StepperTextField::updateTextMargins() {
    const ControlSize size = controlSize();
    auto [leading, trailing] = textInsets(look_.leadingPadding, leadingWidth_, look_.trailingPadding, trailingWidth_, size);
    // The bezel's own inset is what QLineEdit's frame and margin draw.
    const double bezel = SystemUI::Padding::textInset(true, size);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int ownLeft = contents.left() - rect().left() + lineEditHorizontalMargin;
    // Both right edges are inclusive pixels, so their difference needs no correction by 1.
    const int ownRight = rect().right() - contents.right() + lineEditHorizontalMargin;
    const int left = std::max(0, int(std::lround(leading + bezel)) - ownLeft);
    const int right = std::max(0, int(std::lround(trailing + bezel)) - ownRight);
    if (textMargins() != QMargins(left, 0, right, 0)) setTextMargins(left, 0, right, 0);
}

void StepperTextField::refresh() {
    // While the field is handing an edit to the coordinator, the write to the bound value can come
    // back here; reformatting the text then would disturb the typing. Otherwise the coordinator
    // compares the bound value with the shown text, and no result means the text stays.
    if (routing_) return;
    if (auto text = coordinator_->textForBoundValue(this->text())) showText(*text);
}

void StepperTextField::showText(const QString& text) {
    // setText() moves the cursor to the end and clears the line edit's undo history even for equal
    // text, so an unchanged text must not reach it.
    if (text != this->text()) setText(text);
}

// Lets the coordinator tidy the text and shows the result, if there is one. The text is kept
// outside the inner block so that the guard and the history scope have ended before it is shown.
void StepperTextField::endEditing() {
    std::optional<QString> shown;
    {
        RoutingGuard guard(routing_);
        // The tidied text joins the step of the typing it ends.
        EditHistory::Scope scope(EditHistory::merging(FocusSessionKey::of(this)));
        shown = coordinator_->textDidEndEditing(text());
    }
    if (shown) showText(*shown);
}

void StepperTextField::userEdited(const QString& text) {
    // During a step, each insert() emits textEdited with a half-finished text; step() reports the
    // finished one itself.
    if (applyingEdit_) return;
    RoutingGuard guard(routing_);
    // The typing of one focus is one undo step, as in the platform's text fields.
    EditHistory::Scope scope(EditHistory::merging(FocusSessionKey::of(this)));
    coordinator_->textDidChange(text);
}

// Returns whether the key was used. False hands it on to QLineEdit; true without replacements
// means that the coordinator took the step but there is nothing to change in the text.
bool StepperTextField::step(bool up, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::MetaModifier || isReadOnly()) return false;
    StepModifiers held{.shift = bool(modifiers & Qt::ShiftModifier),
                       .option = bool(modifiers & Qt::AltModifier),
                       .command = bool(modifiers & Qt::ControlModifier)};
    // Shift, Alt and Control each select a kind of step, so two of them together select none.
    if (int(held.shift) + int(held.option) + int(held.command) > 1) return false;
    RoutingGuard guard(routing_);
    // The selection start is -1 without a selection, so the cursor position stands in for it.
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    auto edit = coordinator_->step(text(), start, hasSelectedText() ? selectionLength() : 0, up, held);
    if (!edit) return false;
    if (edit->replacements.empty()) return true;
    // Last to first, so that the earlier ranges stay where they are; each insert is one undo step.
    {
        RoutingGuard applying(applyingEdit_);
        // The replacements have to be in ascending order. With ranges at 0 and 8, turning a 9 at 0
        // into 10 first would push the second range to 9; starting from the back leaves both
        // offsets valid.
        for (auto it = edit->replacements.rbegin(); it != edit->replacements.rend(); ++it) {
            if (it->length > 0) {
                setSelection(int(it->start), int(it->length));
            } else {
                // An empty range is a pure insertion; moving the cursor also drops any selection,
                // which insert() would otherwise replace.
                setCursorPosition(int(it->start));
            }
            insert(it->text);
        }
    }
    // applyingEdit_ is back to its former value by now, but routing_ is still set, so the change
    // of the bound value does not rewrite the text before the selection below is placed.
    if (edit->announcesTextChange) coordinator_->textDidChange(text());
    setSelection(int(edit->selectionStart), int(edit->selectionLength));
    // A stepped number is a new value of the spin button a screen reader reads.
    if (holdsNumber()) accessibility::valueChanged(this);
    return true;
}

// Keys are tried in order: stepping, Return, the clipboard shortcuts, then typed text that the
// coordinator substitutes. What none of them takes goes to QLineEdit.
void StepperTextField::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (step(key == Qt::Key_Up, event->modifiers())) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Editing ends on the next turn, after the action has run; the field keeps the keyboard
        // focus (what is typed next goes on here, as in the platform's spin boxes).
        QTimer::singleShot(0, this, [this] {
            // The action may have moved the focus elsewhere, in which case selecting the text here
            // would be wrong. The timer is tied to the field and does not fire once the field is
            // destroyed.
            if (window()->focusWidget() != this) return;
            endEditing();
            selectAll();
        });
        // The action is looked up at each press, so a changed one takes effect without rebuilding
        // the field.
        coordinator_->onEnter = Environment::get(this, keys::onEnterAction);
        coordinator_->enterPressed();
        event->accept();
        return;
    }
    // Copy, cut and paste pass through the substitutions.
    const std::pair<QKeySequence::StandardKey, void (StepperTextField::*)()> clipboardEdits[] = {
        {QKeySequence::Copy, &StepperTextField::copySubstituted},
        {QKeySequence::Cut, &StepperTextField::cutSubstituted},
        {QKeySequence::Paste, &StepperTextField::pasteFromClipboard}};
    for (const auto& [sequence, edit] : clipboardEdits) {
        if (event == sequence) {
            (this->*edit)();
            event->accept();
            return;
        }
    }
    const QString typed = event->text();
    // Backspace, Escape and the like carry empty or unprintable text, and Control or Meta marks a
    // shortcut; none of these are text to substitute.
    if (!isReadOnly() && !typed.isEmpty() && typed.front().isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QString substituted = coordinator_->substitutedInsertedText(typed);
        if (substituted != typed) {
            // insert() emits textEdited, so a substituted character reaches the coordinator
            // through userEdited() just as a plain one does.
            insert(substituted);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void StepperTextField::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (!committed.isEmpty() && !isReadOnly()) {
        const QString substituted = coordinator_->substitutedInsertedText(committed);
        if (substituted != committed) {
            // The copy keeps the preedit text, the attributes and the replaced range, so
            // composition continues as before with only the committed text exchanged. Its accepted
            // state is then passed back to the original event.
            QInputMethodEvent copy(event->preeditString(), event->attributes());
            copy.setCommitString(substituted, event->replacementStart(), event->replacementLength());
            QLineEdit::inputMethodEvent(&copy);
            event->setAccepted(copy.isAccepted());
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void StepperTextField::focusOutEvent(QFocusEvent* event) {
    // The base class handles the event for any reason, so the cursor and frame are updated even
    // when editing goes on.
    QLineEdit::focusOutEvent(event);
    // A menu or another window coming to the front leaves the editing as it is.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    endEditing();
}

// Takes the place of QLineEdit's standard menu, whose clipboard actions would skip the
// substitutions. Which actions are enabled is decided once, when the menu is built. A hidden echo
// mode disables cutting and copying but not pasting.
QMenu* StepperTextField::makeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(objectName() + QStringLiteral("Menu"));
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const bool plain = echoMode() == QLineEdit::Normal;
    addEditAction(menu, "undoAction", tr("&Undo"), QKeySequence::Undo, editable && isUndoAvailable(), [this] { undo(); });
    addEditAction(menu, "redoAction", tr("&Redo"), QKeySequence::Redo, editable && isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    addEditAction(menu, "cutAction", tr("Cu&t"), QKeySequence::Cut, editable && selected && plain, [this] { cutSubstituted(); });
    addEditAction(menu, "copyAction", tr("&Copy"), QKeySequence::Copy, selected && plain, [this] { copySubstituted(); });
    const QClipboard* clipboard = QGuiApplication::clipboard();
    addEditAction(menu, "pasteAction", tr("&Paste"), QKeySequence::Paste, editable && !clipboard->text().isEmpty(),
                  [this] { pasteSubstituted(); });
    addEditAction(menu, "deleteAction", tr("Delete"), QKeySequence::Delete, editable && selected, [this] { del(); });
    menu->addSeparator();
    addEditAction(menu, "selectAllAction", tr("Select All"), QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); });
    return menu;
}

void StepperTextField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes; otherwise one
    // would stay with the field for each opening.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void StepperTextField::copySubstituted() {
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
    QGuiApplication::clipboard()->setText(coordinator_->substitutedCopiedText(selectedText()), QClipboard::Clipboard);
}

void StepperTextField::cutSubstituted() {
    // Without a selection del() would remove the character after the cursor, and with hidden text
    // it would delete what had not been copied. In a read-only field a cut only copies.
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
    copySubstituted();
    if (!isReadOnly()) del();
}

void StepperTextField::pasteFromClipboard() { pasteSubstituted(QClipboard::Clipboard); }

void StepperTextField::pasteSubstituted(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    insertSubstituted(QGuiApplication::clipboard()->text(mode));
}

void StepperTextField::insertSubstituted(const QString& text) {
    // insert() deletes the selected text first, so inserting an empty text would erase the
    // selection.
    if (text.isEmpty()) return;
    insert(coordinator_->substitutedInsertedText(text));
}

// Some platforms, such as X11, keep a second clipboard that follows the selection; elsewhere this
// does nothing. Hidden text is not put there.
void StepperTextField::copySelectionToPrimary() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !hasSelectedText() || echoMode() != QLineEdit::Normal) return;
    clipboard->setText(coordinator_->substitutedCopiedText(selectedText()), QClipboard::Selection);
}

// The middle button is handled entirely here, because the base class would paste the primary
// selection without substitutions.
void StepperTextField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The primary selection pastes where the press put the cursor.
        if (!isReadOnly() && rect().contains(event->position().toPoint())) {
            // Otherwise the paste would replace the selected text instead of being added at the
            // cursor.
            deselect();
            pasteSubstituted(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    // The base class finishes the selection first, so that what is copied below is its final
    // extent.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) copySelectionToPrimary();
}

void StepperTextField::mouseDoubleClickEvent(QMouseEvent* event) {
    // This selects the word, which then becomes the primary selection.
    QLineEdit::mouseDoubleClickEvent(event);
    copySelectionToPrimary();
}

void StepperTextField::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!isReadOnly() && data && data->hasText()) {
        const QString dropped = data->text();
        const QString substituted = coordinator_->substitutedInsertedText(dropped);
        if (substituted != dropped) {
            // An event with exchanged text goes to the base class, which places the text at the
            // drop position. The replacement data lives just for that call. The action and the
            // accepted state are copied back, since the drag's source learns from them whether its
            // text was copied or moved.
            QMimeData replaced;
            replaced.setText(substituted);
            QDropEvent copy(event->position(), event->possibleActions(), &replaced, event->buttons(), event->modifiers());
            copy.setDropAction(event->dropAction());
            QLineEdit::dropEvent(&copy);
            event->setDropAction(copy.dropAction());
            event->setAccepted(copy.isAccepted());
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void StepperTextField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The order matters: the margins use the accessory widths that the layout has just recorded.
    layoutAccessories();
    updateTextMargins();
}

bool StepperTextField::event(QEvent* event) {
    // The base class goes first, so the measurements below see the new font, style or direction.
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::LayoutDirectionChange:
            // A new parent can bring other environment values, and the layout direction takes part
            // in choosing the horizontal alignment.
            applyEnvironment();
            break;
        case QEvent::StyleChange:
        case QEvent::FontChange:
            // applyEnvironment() sets the font itself and so causes this event; calling it from
            // here would make it enter itself again. Measuring the views and margins anew is
            // enough.
            if (leading_ || trailing_) layoutAccessories();
            updateTextMargins();
            break;
        default:
            break;
    }
    return handled;
}

}  // namespace kn::ui
