/*
 * Moves a form row between its hidden and revealed state, taking the bound value as the source for
 * which of them holds. A press on the toggle reaches flip() through the toggle binding; flip() has
 * the subclass write the value, and sync() then compares isRevealedNow() with the cached revealed_
 * and changes visibility where they differ. changes_ tells the toggle to read its binding again.
 * sync() does nothing until build() has placed the widgets. The two zero-width helpers lend the
 * row a height while its editor is hidden.
 */
#include "app/controls/pluvo_toggle_element.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "app/controls/toggle_switch.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

namespace {

// Takes no width and draws nothing, but is as tall as the hidden editor it holds.
class ToggleHeightKeeper : public QWidget {
public:
    ToggleHeightKeeper(QWidget* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
        editor_->setParent(this);
        // An explicit hide() lasts when the keeper is shown; a child that was merely reparented
        // would appear with it.
        editor_->hide();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setFocusPolicy(Qt::NoFocus);
        // The editor's size hint may vary with the control size, and the layout holds on to the
        // old hint until updateGeometry() discards it.
        Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { updateGeometry(); });
    }
    QSize sizeHint() const override { return {0, editor_->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QWidget* editor_;
};

// Takes no width and draws nothing, but is as tall as the row's own editor, shown or hidden.
class ToggleHeightFollower : public QWidget {
public:
    ToggleHeightFollower(QWidget* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setFocusPolicy(Qt::NoFocus);
        Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { updateGeometry(); });
    }
    QSize sizeHint() const override { return {0, editor_ ? editor_->sizeHint().height() : 0}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QPointer<QWidget> editor_;
};

// The widget that takes the focus for an editor: the editor or its focus proxy, else its first
// child that takes the focus by Tab.
QWidget* toggleFocusTargetOf(QWidget* editor) {
    if (editor->focusPolicy() & Qt::TabFocus) return editor;
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        if (child->focusPolicy() & Qt::TabFocus) return child;
    }
    return editor;
}

}  // namespace

QWidget* toggle_element::heightKeeper(QWidget* editor, QWidget* parent) {
    // Nameless and out of the focus chain, so that nothing finds the stand-in for the editor.
    editor->setObjectName(QString());
    editor->setFocusPolicy(Qt::NoFocus);
    // The search is recursive but sees just the children that exist now; those the editor makes
    // later keep their names and focus policy.
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        child->setObjectName(QString());
        child->setFocusPolicy(Qt::NoFocus);
    }
    auto* keeper = new ToggleHeightKeeper(editor, parent);
    keeper->setObjectName(QString());
    return keeper;
}

QWidget* toggle_element::heightFollower(QWidget* editor, QWidget* parent) { return new ToggleHeightFollower(editor, parent); }

// Building waits for a separate build() call because isRevealedNow() is pure virtual here and
// can't reach the subclass during this constructor.
ToggleElementRow::ToggleElementRow(ToggleElementOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {}

ToggleElementRow::~ToggleElementRow() = default;

void ToggleElementRow::build(const ToggleFactory& toggleFactory, QWidget* editor, QWidget* heightKeeper) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    const Qt::Alignment vertical = options_.alignment & Qt::AlignVertical_Mask;
    const bool leading = options_.style == ToggleElementStyle::leadingSwitch;
    if (heightKeeper) layout_->addWidget(heightKeeper);
    toggle_ = toggleFactory(toggleBinding(), this);
    if (leading) {
        // One control size below the surroundings'.
        const auto resize = [this] {
            // Read from the row and written to the toggle, so repeated calls start from the
            // surroundings' size and don't shrink the switch one step further each time.
            const ControlSize size = Environment::get(this, keys::controlSize);
            Environment::set(toggle_.data(), keys::controlSize, control_size::adjusted(size, IncrementDirection::decrease));
        };
        Environment::onChange<ControlSize>(this, keys::controlSize, toggle_, [resize](const ControlSize&) { resize(); });
        resize();
        layout_->addWidget(toggle_, 0, vertical);
        spaceBefore_ = new QLabel(options_.spaceBetween, this);
        layout_->addWidget(spaceBefore_, 0, vertical);
    }
    editor_ = editor;
    layout_->addWidget(editor, 0, vertical);
    if (!leading) {
        spaceAfter_ = new QLabel(options_.spaceBetween, this);
        layout_->addWidget(spaceAfter_, 0, vertical);
        layout_->addWidget(toggle_, 0, vertical);
    }
    layout_->addStretch(1);
    if (leading) {
        setTabOrder(toggle_, editor);
    } else {
        setTabOrder(toggleFocusTargetOf(editor), toggle_);
    }
    // Set before sync(), which returns at once without it. The state forced to differ also makes
    // sync() emit revealedChanged here, before a caller of make() holds the row and can connect.
    built_ = true;
    revealed_ = !isRevealedNow();  // so that sync() applies the state
    sync();
}

// The setter ignores the value it is given: any write flips. With showWhenToggleIs false and the
// hidden value bound, the getter compares false with false and reads on; a write then reveals the
// editor. The weak pointer lets the binding outlive the row, reading false and ignoring writes.
Binding<bool> ToggleElementRow::toggleBinding() {
    QPointer<ToggleElementRow> self(this);
    return Binding<bool>([self] { return self && self->toggleIsOn(); },
                         [self](const bool&) {
                             if (self) self->flip();
                         },
                         &changes_);
}

void ToggleElementRow::flip() {
    if (isRevealedNow()) {
        // The focus leaves the editor first, so that a typed value is committed before it hides.
        if (QWidget* focus = QApplication::focusWidget(); focus && editor_ && (focus == editor_ || editor_->isAncestorOf(focus))) {
            focus->clearFocus();
            if (toggle_) toggle_->setFocus(Qt::OtherFocusReason);
        }
        // Written after the focus has left, because an edit committed later would put the typed
        // value over the hidden one in the plain-value row.
        writeHidden();
        sync();
    } else {
        writeRevealed();
        // Shows the editor before focusEditor(), which gives up on an invisible one. If the write
        // has already caused a sync(), this one finds no difference and just refreshes the toggle.
        sync();
        focusEditor();
    }
    // The toggle reads the state again even when nothing was written.
    changes_.notifyChanged();
}

void ToggleElementRow::focusEditor() {
    if (!editor_ || !editor_->isVisible()) return;
    QWidget* target = toggleFocusTargetOf(editor_);
    target->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(target)) field->selectAll();
}

void ToggleElementRow::sync() {
    if (!built_) return;
    const bool revealed = isRevealedNow();
    if (revealed != revealed_) {
        revealed_ = revealed;
        if (!revealed && editor_) {
            if (QWidget* focus = QApplication::focusWidget(); focus && (focus == editor_ || editor_->isAncestorOf(focus))) {
                focus->clearFocus();
            }
        }
        if (editor_) editor_->setVisible(revealed);
        // The gap goes with the editor, so a lone toggle has no space beside it; the arrangement
        // decides which of the two labels exists.
        if (spaceBefore_) spaceBefore_->setVisible(revealed);
        if (spaceAfter_) spaceAfter_->setVisible(revealed);
        emit revealedChanged(revealed);
    }
    changes_.notifyChanged();
}

ToggleFactory PluvoToggleElement::titledToggle(std::optional<QString> title) {
    // The closure keeps its own title and doesn't move from it, so one factory can make several
    // toggles.
    return [title = std::move(title)](Binding<bool> isOn, QWidget* parent) -> QAbstractButton* {
        auto* box = new QCheckBox(title.value_or(QString()), parent);
        box->setAccessibleName(title.value_or(QString()));
        bind(box, std::move(isOn));
        return box;
    };
}

ToggleFactory PluvoToggleElement::switchToggle(QString title) {
    return [title = std::move(title)](Binding<bool> isOn, QWidget* parent) -> QAbstractButton* {
        auto* button = new Switch(parent);
        button->setAccessibleName(title);
        button->setToolTip(title);
        bind(button, std::move(isOn));
        return button;
    };
}

}  // namespace kn::ui
