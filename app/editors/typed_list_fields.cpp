/*
 * Lets a list of integers or of feature tags be edited as text in one field. Typed text reaches
 * text_ through textBinding, then textTyped asks the field rules whether it yields a list to
 * store. When focus really leaves, focusLeft settles both the stored list and the shown text.
 * Changes from outside arrive in listChanged, which compares them with seen_, the list last taken
 * into account, before touching the text. The tag editor also marks refused words, after the field
 * has caught up with its text.
 */
#include "app/editors/typed_list_fields.hpp"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTextCharFormat>
#include <QTimer>
#include <QVariantMap>

#include "app/controls/accessibility.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn {

namespace {

// Focus changes that leave the editing as it is: a menu or another window came to the front.
bool keepsEditing(const QFocusEvent* event) {
    // Opening the field's context menu, for example, gives a popup reason: no focusLost follows,
    // and the half-typed text is not settled yet.
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

}  // namespace

// --- Field.

void ListTextField::focusInEvent(QFocusEvent* event) {
    ui::StepperTextField::focusInEvent(event);
    emit focusGained();
}

void ListTextField::focusOutEvent(QFocusEvent* event) {
    // The base handler can write the field's text as it ends editing. The flag is up for just that
    // call, so that textBinding drops the write, and down again before focusLost is emitted.
    ending_ = true;
    ui::StepperTextField::focusOutEvent(event);
    ending_ = false;
    if (!keepsEditing(event)) emit focusLost();
}

// --- Shared part.

TypedListEditor::TypedListEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Subclasses call this after building the field, whose delegate needs their textBinding. The field
// becomes the focus proxy, so focusing the editor focuses the field.
void TypedListEditor::setField(ListTextField* field) {
    field_ = field;
    layout()->addWidget(field);
    setFocusProxy(field);
    connect(field, &ListTextField::focusGained, this, [this] { focused_ = true; });
    connect(field, &ListTextField::focusLost, this, [this] {
        // Without a focusGained before it there is no editing to settle.
        if (!focused_) return;
        // Cleared before focusLeft, so that a list change caused by its write is already handled
        // as unfocused.
        focused_ = false;
        focusLeft();
        // The field may show its own tidied text after the end of editing: show the kept one.
        textChanges_.notifyChanged();
    });
}

ui::Binding<std::string> TypedListEditor::textBinding() {
    // The field's delegate holds this binding, so the lambdas refer to the editor weakly: after
    // its destruction reads give an empty text and writes do nothing.
    QPointer<TypedListEditor> self(this);
    return ui::Binding<std::string>([self] { return self ? self->text_ : std::string(); },
                                    [self](const std::string& typed) {
                                        // The field's last write on its way out is left to focusLeft.
                                        if (!self || (self->field_ && self->field_->isEndingEditing())) return;
                                        // Stored first, because textTyped reads it back through
                                        // text(). No change is notified, as the text came from the
                                        // field itself.
                                        self->text_ = typed;
                                        self->textTyped();
                                    },
                                    &textChanges_);
}

void TypedListEditor::showText(std::string text) {
    if (text == text_) return;
    // The new text has to be in place before the notification, since the field reads it back
    // through the binding.
    text_ = std::move(text);
    textChanges_.notifyChanged();
}

// --- Integer list.

ValidatedIntegerListEditor::ValidatedIntegerListEditor(ui::Binding<std::vector<int64_t>> numbers, Options options,
                                                       QWidget* parent)
    : TypedListEditor(parent), numbers_(std::move(numbers)), validator_(std::move(options.validator)) {
    seen_ = numbers_.get();
    // Sets the text before the field exists, so the field finds it when it first reads the
    // binding.
    showText(integer_list_field::formatted(seen_));
    ui::StepperTextFieldLook look;
    look.prompt = options.placeholder.value_or(options.title);
    look.leadingAccessory = std::move(options.leadingAccessory);
    look.trailingAccessory = std::move(options.trailingAccessory);
    auto delegate = std::make_unique<ui::StepperTextFieldDelegate<std::string>>(
        textBinding(), ui::ArrowKeyIncrements::standard(), std::nullopt, std::nullopt, nullptr,
        ui::StepperTextFieldDelegate<std::string>::LiveValidator{}, integer_list_field::listFormat());
    auto* field = new ListTextField(std::move(delegate), std::move(look), this);
    field->setAccessibleName(options.title);
    setField(field);
    numbers_.onChange(this, [this] { listChanged(); });
}

void ValidatedIntegerListEditor::textTyped() {
    // No result means that the typed text gives nothing to store now; the bound list stays as it
    // is while the text remains in the field.
    if (auto list = integer_list_field::textChanged(text(), isFocused(), numbers_.get(), validator_)) numbers_.set(*list);
}

void ValidatedIntegerListEditor::focusLeft() {
    // The result has two independent parts: a list to store and a text to show, either of which
    // may be absent.
    auto end = integer_list_field::focusLost(text(), numbers_.get(), validator_);
    if (end.write) numbers_.set(*end.write);
    // Comes after the write, which can run listChanged and put its own text in the field; the text
    // decided for the end of editing has the last word.
    if (end.text) showText(*end.text);
}

void ValidatedIntegerListEditor::listChanged() {
    auto list = numbers_.get();
    // A notification need not mean a new list. With 10, 20 seen, another 10, 20 stops here and
    // leaves the text alone, while 10, 30 goes on.
    if (list == seen_) return;
    // Updated even if no text is shown for it, so that the next comparison is with the latest
    // list.
    seen_ = list;
    if (auto text = textForChangedList(list, isFocused(), integer_list_field::formatted)) showText(*text);
}

// --- Feature tags.

OpenTypeTagListEditor::OpenTypeTagListEditor(ui::Binding<std::vector<OpenTypeFeatureTag>> featureTags, QWidget* parent)
    : TypedListEditor(parent), tags_(std::move(featureTags)) {
    seen_ = tags_.get();
    showText(feature_tag_field::formatted(seen_));
    ui::StepperTextFieldLook look;
    look.prompt = QString::fromUtf8(feature_tag_field::placeholder);
    auto delegate = std::make_unique<ui::StepperTextFieldDelegate<std::string>>(textBinding());
    // The tags in the monospaced font of the field's size.
    ui::Environment::set(this, ui::keys::fontStyle, std::optional<ui::FontStyle>(ui::FontStyle::monospaced));
    auto* field = new ListTextField(std::move(delegate), std::move(look), this);
    field->setAccessibleName(QString::fromUtf8(feature_tag_field::title));
    setField(field);
    tags_.onChange(this, [this] { listChanged(); });
}

void OpenTypeTagListEditor::textTyped() {
    if (auto tags = feature_tag_field::textChanged(text(), isFocused(), tags_.get())) tags_.set(*tags);
}

void OpenTypeTagListEditor::focusLeft() {
    auto end = feature_tag_field::focusLost(text(), tags_.get());
    if (end.write) {
        // Recorded before the write, so that listChanged finds the list already seen and returns,
        // instead of replacing the text and scheduling its own marking.
        seen_ = *end.write;
        tags_.set(*end.write);
    }
    if (end.text) showText(*end.text);
    // Once the field shows the kept text: its refused words marked, and why said.
    QPointer<OpenTypeTagListEditor> self(this);
    // The focusLost handler notifies the field only after this method returns. The zero timer
    // waits for that, because markRefused reads what the field shows.
    QTimer::singleShot(0, this, [self] {
        if (self) self->markRefused();
    });
}

// Works on the text in the field, not on text_, so that the positions fit what is drawn. Each run
// replaces the earlier marks, description and reason; with no refused word it clears them.
void OpenTypeTagListEditor::markRefused() {
    ListTextField* field = this->field();
    if (!field) return;
    const std::string shown = field->text().toStdString();
    const auto refused = feature_tag_field::refusals(shown);
    QString why;
    QList<QInputMethodEvent::Attribute> marks;
    for (const auto& each : refused) {
        // Reasons are joined by single spaces, with none before the first.
        why += (why.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromStdString(each.reason);
        // The field counts characters in UTF-16 units, from its cursor.
        const int start = int(QString::fromStdString(shown.substr(0, each.start)).size());
        // Refusals count bytes of UTF-8, so each part is converted and measured. In "é abcde" the
        // second word starts at byte 3, but the text before it is 2 UTF-16 units long.
        const int length = int(QString::fromStdString(shown.substr(each.start, each.length)).size());
        QTextCharFormat mark;
        mark.setForeground(ui::DynamicColor(ui::StandardColor::red).resolved(field));
        mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.setUnderlineColor(ui::DynamicColor(ui::StandardColor::red).resolved(field));
        // The position is relative to the cursor: a word starting at 2 with the cursor at 9 is
        // given as -7.
        marks.push_back(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, start - field->cursorPosition(), length, mark));
    }
    // The formats a line edit draws its text with (no text is composed).
    QInputMethodEvent formats(QString(), marks);
    // Sent, not posted: it is handled before the call returns, so the event may live on the stack.
    // A posted event would be deleted by the queue.
    QCoreApplication::sendEvent(field, &formats);
    field->setToolTip(why);
    ui::accessibility::setDescription(field, why);
    // An invalid QVariant removes the dynamic property, so no old reason stays behind.
    field->setProperty("knValue", why.isEmpty() ? QVariant() : QVariant(QVariantMap{{QStringLiteral("refused"), why}}));
    if (!why.isEmpty()) ui::accessibility::announce(field, why);
    // Emitted with an empty reason as well, which is how OpenTypeEditor knows to hide its label.
    emit refusalChanged(why);
}

void OpenTypeTagListEditor::listChanged() {
    auto tags = tags_.get();
    if (tags == seen_) return;
    seen_ = tags;
    // No text is given when the field should keep what is being typed; its marks are then left as
    // they are too.
    if (auto text = textForChangedList(tags, isFocused(), feature_tag_field::formatted)) {
        showText(*text);
        // The tags' own text names no refused word: the marks go.
        QPointer<OpenTypeTagListEditor> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->markRefused();
        });
    }
}

}  // namespace kn
