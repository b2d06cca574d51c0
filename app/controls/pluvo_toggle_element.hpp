#pragma once
// A form row that pairs a toggle with an editor for a value that may be left automatic. While the
// bound value equals the hidden value the editor is not shown; switching the toggle reveals the
// editor, writes the editor's value and moves the focus into it; switching it back takes the focus
// away, writes the hidden value and hides the editor. The editor's own copy of the value lives in
// the row and survives while the editor is hidden, so that revealing it again restores the last
// edited value.
//
//     auto* row = PluvoToggleElement::make<int64_t>(quantity.binding(), 0, 4,
//         {.showWhenToggleIs = false, .maintainEditorHeight = true, .spaceBetween = emSpace},
//         PluvoToggleElement::titledToggle(QStringLiteral("Auto")),
//         [](Binding<int64_t> value, QWidget* parent) { return PluvoTextField::numeric(value, {}, parent); });
//
// PluvoToggleElementOptional is the same row for an optional value: its toggle is always a check
// box, the value first shown comes from a binding that the hidden editor follows one main-queue
// turn late, and it writes the bound value only while the editor is shown.
#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "app/runtime/after.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

class QHBoxLayout;
class QLabel;

namespace kn::ui {

// Builds the toggle over the row's toggle binding.
using ToggleFactory = std::function<QAbstractButton*(Binding<bool> isOn, QWidget* parent)>;
template <class T>
using EditorFactory = std::function<QWidget*(Binding<T> value, QWidget* parent)>;

// The arrangement of a toggle element: the editor first and the caller's toggle after it, or a
// small switch first and the editor after it.
enum class ToggleElementStyle { trailingCheckbox, leadingSwitch };

struct ToggleElementOptions {
    // The toggle state in which the editor is shown.
    bool showWhenToggleIs = true;
    // Keeps the row as tall as the editor while the editor is hidden.
    bool maintainEditorHeight = false;
    ToggleElementStyle style = ToggleElementStyle::trailingCheckbox;
    Qt::Alignment alignment = Qt::AlignVCenter;
    // Placed between the editor and the toggle.
    QString spaceBetween;
    // With maintainEditorHeight, for an editor that follows the surroundings' control size and
    // font wholly (as the number fields do): the editor itself, shown or hidden, gives the row's
    // height, and no hidden copy of it is made.
    bool editorGivesHeight = false;
};

// The widget part of both rows: toggle, editor, space and height keeper, and the moves between
// the hidden and the revealed state. The value rules live in the two subclasses below.
class ToggleElementRow : public QWidget {
    Q_OBJECT
public:
    ~ToggleElementRow() override;

    QAbstractButton* toggle() const { return toggle_; }
    // The editor of the row's own value (always made; shown while revealed).
    QWidget* editor() const { return editor_; }
    bool isRevealed() const { return revealed_; }
    // Whether the toggle reads on: the revealed state equals showWhenToggleIs.
    bool toggleIsOn() const { return isRevealedNow() == options_.showWhenToggleIs; }
    const ToggleElementOptions& options() const { return options_; }

    // Flips the state as the toggle does.
    void flip();

signals:
    void revealedChanged(bool revealed);

protected:
    explicit ToggleElementRow(ToggleElementOptions options, QWidget* parent);

    // Lays out the row: to be called once the subclass can answer isRevealedNow().
    void build(const ToggleFactory& toggleFactory, QWidget* editor, QWidget* heightKeeper);
    // Whether the bound value differs from the hidden value.
    virtual bool isRevealedNow() const = 0;
    // Writes the editor's value (reveal) or the hidden value (hide).
    virtual void writeRevealed() = 0;
    virtual void writeHidden() = 0;
    // Shows or hides the editor as the bound value now says and refreshes the toggle.
    void sync();
    // The binding of the toggle: on while the revealed state equals showWhenToggleIs; a write flips.
    Binding<bool> toggleBinding();
    Observable& changes() { return changes_; }

private:
    void focusEditor();

    ToggleElementOptions options_;
    Observable changes_;
    QHBoxLayout* layout_ = nullptr;
    QPointer<QAbstractButton> toggle_;
    QPointer<QWidget> editor_;
    QLabel* spaceBefore_ = nullptr;
    QLabel* spaceAfter_ = nullptr;
    bool revealed_ = false;
    bool built_ = false;
};

class PluvoToggleElement {
public:
    using Style = ToggleElementStyle;
    using Options = ToggleElementOptions;

    // A check box titled with the title (an empty title when none), bound to the toggle binding.
    static ToggleFactory titledToggle(std::optional<QString> title);
    // A Switch with the title as its accessible name and no visible label.
    static ToggleFactory switchToggle(QString title);

    template <class T>
    static ToggleElementRow* make(Binding<T> value, T hiddenValue, T valueWhenRevealing, Options options,
                                  ToggleFactory toggleFactory, EditorFactory<T> editorFactory, QWidget* parent = nullptr);
};

class PluvoToggleElementOptional {
public:
    // The toggle is a check box titled toggleLabel (empty when none); the row is aligned as text.
    template <class T>
    static ToggleElementRow* make(Binding<std::optional<T>> value, std::optional<T> hiddenValue,
                                  Binding<T> valueWhenRevealing, ToggleElementOptions options,
                                  std::optional<QString> toggleLabel, EditorFactory<T> editorFactory,
                                  QWidget* parent = nullptr);
};

namespace toggle_element {

// The editor made on a constant value, hidden, that keeps the row as tall as the editor.
QWidget* heightKeeper(QWidget* editor, QWidget* parent);
// A widget of no width as tall as the row's own editor, shown or hidden.
QWidget* heightFollower(QWidget* editor, QWidget* parent);

// The row of a plain value.
template <class T>
class ValueRow final : public ToggleElementRow {
public:
    ValueRow(Binding<T> value, T hidden, T whenRevealing, ToggleElementOptions options, const ToggleFactory& toggleFactory,
             const EditorFactory<T>& editorFactory, QWidget* parent)
        : ToggleElementRow(std::move(options), parent),
          finalValue_(std::move(value)),
          hidden_(std::move(hidden)),
          whenRevealing_(std::move(whenRevealing)) {
        const T bound = finalValue_.get();
        uiValue_ = bound == hidden_ ? whenRevealing_ : bound;
        QWidget* editor = editorFactory(uiBinding(), this);
        QWidget* keeper = !this->options().maintainEditorHeight ? nullptr
                          : this->options().editorGivesHeight
                              ? heightFollower(editor, this)
                              : heightKeeper(editorFactory(Binding<T>::constant(whenRevealing_), nullptr), this);
        build(toggleFactory, editor, keeper);
        finalValue_.onChange(this, [this] { boundValueChanged(); });
    }

    const T& uiValue() const { return uiValue_; }

private:
    bool isRevealedNow() const override { return !(finalValue_.get() == hidden_); }
    void writeRevealed() override { finalValue_.set(uiValue_); }
    void writeHidden() override { finalValue_.set(hidden_); }

    // The editor's binding: an edit to the hidden value is refused (the editor shows the previous
    // value again); any other edit is written through when the bound value differs.
    Binding<T> uiBinding() {
        QPointer<ValueRow> self(this);
        return Binding<T>([self] { return self ? self->uiValue_ : T{}; },
                          [self](const T& value) {
                              if (self) self->edited(value);
                          },
                          &uiChanges_);
    }

    void edited(const T& value) {
        if (value == hidden_) {
            if (uiValue_ == hidden_) uiValue_ = whenRevealing_;
            later(this, [this] { uiChanges_.notifyChanged(); });
            return;
        }
        if (value == uiValue_) return;
        uiValue_ = value;
        uiChanges_.notifyChanged();
        if (!(finalValue_.get() == value)) finalValue_.set(value);
    }

    void boundValueChanged() {
        const T bound = finalValue_.get();
        if (!(bound == hidden_) && !(bound == uiValue_)) {
            uiValue_ = bound;
            uiChanges_.notifyChanged();
        }
        sync();
    }

    Binding<T> finalValue_;
    T hidden_;
    T whenRevealing_;
    T uiValue_{};
    Observable uiChanges_;
};

// The row of an optional value.
template <class T>
class OptionalRow final : public ToggleElementRow {
public:
    OptionalRow(Binding<std::optional<T>> value, std::optional<T> hidden, Binding<T> whenRevealing,
                ToggleElementOptions options, const ToggleFactory& toggleFactory, const EditorFactory<T>& editorFactory,
                QWidget* parent)
        : ToggleElementRow(std::move(options), parent),
          finalValue_(std::move(value)),
          hidden_(std::move(hidden)),
          whenRevealing_(std::move(whenRevealing)) {
        const std::optional<T> bound = finalValue_.get();
        uiValue_ = bound ? *bound : whenRevealing_.get();
        QWidget* editor = editorFactory(uiBinding(), this);
        QWidget* keeper =
            !this->options().maintainEditorHeight ? nullptr
            : this->options().editorGivesHeight
                ? heightFollower(editor, this)
                : heightKeeper(editorFactory(whenRevealing_.template map<T>([](const T& v) { return v; }), nullptr), this);
        build(toggleFactory, editor, keeper);
        finalValue_.onChange(this, [this] { boundValueChanged(); });
        // While hidden, the editor's copy follows the proposed value, one turn late.
        whenRevealing_.onChange(this, [this] {
            if (isRevealedNow()) return;
            later(this, [this] {
                if (isRevealedNow()) return;
                const T proposed = whenRevealing_.get();
                if (proposed == uiValue_) return;
                uiValue_ = proposed;
                uiChanges_.notifyChanged();
            });
        });
    }

    const T& uiValue() const { return uiValue_; }

private:
    bool isRevealedNow() const override { return !(finalValue_.get() == hidden_); }
    void writeRevealed() override { finalValue_.set(std::optional<T>(uiValue_)); }
    void writeHidden() override { finalValue_.set(hidden_); }

    Binding<T> uiBinding() {
        QPointer<OptionalRow> self(this);
        return Binding<T>([self] { return self ? self->uiValue_ : T{}; },
                          [self](const T& value) {
                              if (self) self->edited(value);
                          },
                          &uiChanges_);
    }

    void edited(const T& value) {
        if (value == uiValue_) return;
        if (isRevealedNow() && std::optional<T>(value) == hidden_) {
            if (std::optional<T>(uiValue_) == hidden_) uiValue_ = whenRevealing_.get();
            later(this, [this] { uiChanges_.notifyChanged(); });
            return;
        }
        uiValue_ = value;
        uiChanges_.notifyChanged();
        // While the editor is hidden a change of its copy never writes the binding.
        if (isRevealedNow() && finalValue_.get() != std::optional<T>(value)) finalValue_.set(std::optional<T>(value));
    }

    void boundValueChanged() {
        const std::optional<T> bound = finalValue_.get();
        if (bound && !(*bound == uiValue_)) {
            uiValue_ = *bound;
            uiChanges_.notifyChanged();
        }
        sync();
    }

    Binding<std::optional<T>> finalValue_;
    std::optional<T> hidden_;
    Binding<T> whenRevealing_;
    T uiValue_{};
    Observable uiChanges_;
};

}  // namespace toggle_element

template <class T>
ToggleElementRow* PluvoToggleElement::make(Binding<T> value, T hiddenValue, T valueWhenRevealing, Options options,
                                           ToggleFactory toggleFactory, EditorFactory<T> editorFactory, QWidget* parent) {
    return new toggle_element::ValueRow<T>(std::move(value), std::move(hiddenValue), std::move(valueWhenRevealing),
                                           std::move(options), toggleFactory, editorFactory, parent);
}

template <class T>
ToggleElementRow* PluvoToggleElementOptional::make(Binding<std::optional<T>> value, std::optional<T> hiddenValue,
                                                   Binding<T> valueWhenRevealing, ToggleElementOptions options,
                                                   std::optional<QString> toggleLabel, EditorFactory<T> editorFactory,
                                                   QWidget* parent) {
    options.style = ToggleElementStyle::trailingCheckbox;
    return new toggle_element::OptionalRow<T>(std::move(value), std::move(hiddenValue), std::move(valueWhenRevealing),
                                              std::move(options), PluvoToggleElement::titledToggle(std::move(toggleLabel)),
                                              editorFactory, parent);
}

}  // namespace kn::ui
