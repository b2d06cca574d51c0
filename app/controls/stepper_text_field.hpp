#pragma once
// The stepper text field: a one-line field for numbers, optional numbers, short texts and lists
// of numbers over a binding. The arrow keys step the value (Shift: large step, Alt: micro step,
// Ctrl: huge step), typing writes it, the end of editing commits it, and Return runs the
// environment's onEnterAction. Every rule lives in its coordinator (stepper_text_field_delegate.hpp);
// the field routes events to it. Accessories sit inside the field at the left and right ends.
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/controls/stepper_text_field_delegate.hpp"
#include "app/runtime/control_size.hpp"

class QMenu;

namespace kn::ui {

// A small view drawn inside a text field at one end. The factory makes it (again whenever the
// control size changes) for the field and size; only an interactive accessory takes the mouse.
struct TextFieldAccessory {
    std::function<QWidget*(QWidget* parent, ControlSize size)> factory;
    bool interactive = false;
};

// The look of a stepper field.
struct StepperTextFieldLook {
    QString prompt;                        // the placeholder
    std::optional<QFont> font;             // none: the environment's font style, else the UI font
    std::optional<QColor> textColor;       // none: the palette's
    TextFieldPadding leadingPadding = TextFieldPadding::tight();
    TextFieldPadding trailingPadding = TextFieldPadding::tight();
    std::optional<TextFieldAccessory> leadingAccessory;
    std::optional<TextFieldAccessory> trailingAccessory;
};

// The numbers a field takes; an end that is absent is open.
struct NumberRange {
    std::optional<double> minimum;
    std::optional<double> maximum;
};

class StepperTextField : public QLineEdit {
    Q_OBJECT
public:
    StepperTextField(std::unique_ptr<StepperTextFieldCoordinator> coordinator, StepperTextFieldLook look = {},
                     QWidget* parent = nullptr);
    ~StepperTextField() override;

    StepperTextFieldCoordinator& coordinator() const { return *coordinator_; }
    const StepperTextFieldLook& look() const { return look_; }

    void setAccessories(std::optional<TextFieldAccessory> leading, std::optional<TextFieldAccessory> trailing);
    // The accessories' widgets (objectName "<field>LeadingAccessory" and "…TrailingAccessory").
    QWidget* leadingAccessoryView() const { return leading_; }
    QWidget* trailingAccessoryView() const { return trailing_; }
    // The widths reserved for the accessories (a width that is still 0 keeps the previous one).
    double leadingAccessoryWidth() const { return leadingWidth_; }
    double trailingAccessoryWidth() const { return trailingWidth_; }
    // The control size from the environment.
    ControlSize controlSize() const;

    // Whether the field holds one number (not a text or a list of numbers): a screen reader reads
    // it as a spin button.
    bool holdsNumber() const { return coordinator_->formatter != nullptr && !coordinator_->numberList; }
    // The numbers the field takes, as a screen reader is told them: the range set here (where a
    // live validator keeps the number in one), else the coordinator's limits. The function is
    // asked each time, so that a range in a unit that changes follows it.
    NumberRange validRange() const;
    void setValidRange(std::function<NumberRange()> range) { validRange_ = std::move(range); }
    // Where the character at the offset is drawn, in the field's coordinates (the end of the text
    // for an offset past it).
    QRect characterBox(int offset) const;

    // The insets of the text from the left and right edges in the manner of a bezeled field:
    // padding, accessory and padding again (padding alone without an accessory), less the bezel's
    // own text inset. QLineEdit's frame and margin take the part of that bezel inset.
    static std::pair<double, double> textInsets(TextFieldPadding leading, double leadingAccessoryWidth,
                                                TextFieldPadding trailing, double trailingAccessoryWidth, ControlSize size);
    // Where an accessory of that size goes in a field of that size.
    static QRect leadingAccessoryRect(TextFieldPadding padding, QSizeF accessory, QSize field, ControlSize size);
    static QRect trailingAccessoryRect(TextFieldPadding padding, QSizeF accessory, QSize field, ControlSize size);

    // Brings the text in line with the bound value (done whenever the binding's source changes).
    void refresh();
    // Ends editing as losing the focus does: commits the text and shows the bound value.
    void endEditing();
    // The standard edit menu of the field (Undo … Select All) with the field's own copy and paste.
    QMenu* makeContextMenu();

    // Copy, cut and paste through the substitutions of the coordinator.
    void copySubstituted();
    void cutSubstituted();
    void pasteSubstituted(QClipboard::Mode mode = QClipboard::Clipboard);
    void pasteFromClipboard();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void userEdited(const QString& text);
    bool step(bool up, Qt::KeyboardModifiers modifiers);
    void applyEnvironment();
    void rebuildAccessories();
    void layoutAccessories();
    void updateTextMargins();
    void insertSubstituted(const QString& text);
    void showText(const QString& text);
    void copySelectionToPrimary();

    std::unique_ptr<StepperTextFieldCoordinator> coordinator_;
    StepperTextFieldLook look_;
    QPointer<QWidget> leading_;
    QPointer<QWidget> trailing_;
    double leadingWidth_ = 0;
    double trailingWidth_ = 0;
    std::optional<ControlSize> builtForSize_;
    // Set while the field writes through its coordinator: refreshes wait for the next change.
    bool routing_ = false;
    // Set while a step replaces text: the field's own insertions are no typing.
    bool applyingEdit_ = false;
    std::function<NumberRange()> validRange_;
};

}  // namespace kn::ui
