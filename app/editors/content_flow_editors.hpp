#pragma once
// The design panel's editors of how a section's text is cased and flows: the case change row, the
// consistent-ending switch (shown by the overflow and line limit rows), the overflow row, the
// continuous content row with its line-limit hint, and the line and page limit rows (a switch
// that reveals a count). The rows read their section through a context binding, so that its
// layout, arrangement and limit reach every condition without rebuilding the row.
#include <QCheckBox>
#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/editors/design_attribute_editors.hpp"
#include "app/editors/models/content_flow_rules.hpp"
#include "app/foundation/content_overflow_options.hpp"
#include "app/runtime/binding.hpp"

class QComboBox;
class QLabel;
class QPushButton;

namespace kn::ui {
class ToggleElementRow;
class StepperTextField;
}  // namespace kn::ui

namespace kn {

// One entry of a menu's inline picker: an icon (none when null), a title and a caption line.
struct TwoLinePickerEntry {
    QIcon icon;
    QString title;
    QString caption;
};
// Adds the entries as one exclusive, checkable group, the current one checked; choosing one calls
// chosen with its index.
QList<QAction*> addTwoLinePicker(QMenu* menu, const QList<TwoLinePickerEntry>& entries, int current,
                                 const std::function<void(int)>& chosen);
// Gives the row's width to a stack of controls whose texts wrap, instead of sharing it with the
// row's trailing space.
void fillRowWidth(DesignEditorRow* row, QWidget* stack);
// Keeps the row's label beside the first line of a control that grows downwards.
void alignLabelWithFirstLine(DesignEditorRow* row, QWidget* firstLine);

// A check box whose title wraps within the panel's width; a click on the title toggles it too.
class WrappedToggle : public QWidget {
    Q_OBJECT
public:
    WrappedToggle(const QString& title, QWidget* parent = nullptr);
    QCheckBox* box() const { return box_; }
    QLabel* title() const { return title_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void centreBoxOnFirstLine();
    QCheckBox* box_;
    QLabel* title_;
};

class ChangeCaseEditor : public DesignEditorRow {
    Q_OBJECT
public:
    ChangeCaseEditor(ui::Binding<CaseTransformationOptions> value, const QString& tooltip, QWidget* parent = nullptr);
    QComboBox* picker() const { return picker_; }
    QCheckBox* caseSensitiveForms() const { return caseSensitiveForms_; }
    QCheckBox* capitalSpacing() const { return capitalSpacing_; }

private:
    void refresh();
    ui::Binding<CaseTransformationOptions> value_;
    QComboBox* picker_;
    QWidget* toggles_;
    QCheckBox* caseSensitiveForms_;
    QCheckBox* capitalSpacing_;
};

// "End content at the same place": reads on and cannot be changed while the visibility forces it.
// Whether it shows at all is its row's decision.
class ConsistentContentEndingEditor : public WrappedToggle {
    Q_OBJECT
public:
    using Visibility = ConsistentContentEndingVisibility design_editor::ContentFlowContext::*;
    ConsistentContentEndingEditor(ui::Binding<bool> value, ui::Binding<design_editor::ContentFlowContext> context,
                                  Visibility visibility, QWidget* parent = nullptr);

private:
    void refresh();
    ui::Binding<bool> value_;
    ui::Binding<design_editor::ContentFlowContext> context_;
    Visibility visibility_;
};

class ContentOverflowEditor : public DesignEditorRow {
    Q_OBJECT
public:
    ContentOverflowEditor(ui::Binding<ContentOverflowOptions> value, ui::Binding<bool> consistentContentEnding,
                          ui::Binding<design_editor::ContentFlowContext> context, const QString& titleTooltip,
                          QWidget* parent = nullptr);
    ConsistentContentEndingEditor* ending() const { return ending_; }
    WrappedToggle* overflowColumns() const { return overflowColumns_; }
    WrappedToggle* avoidSplitRows() const { return avoidSplitRows_; }

private:
    void refresh();
    ui::Binding<ContentOverflowOptions> value_;
    ui::Binding<design_editor::ContentFlowContext> context_;
    ConsistentContentEndingEditor* ending_;
    WrappedToggle* overflowColumns_;
    WrappedToggle* avoidSplitRows_;
};

class ContinuousContentEditor : public DesignEditorRow {
    Q_OBJECT
public:
    ContinuousContentEditor(ui::Binding<bool> value, ui::Binding<design_editor::ContentFlowContext> context,
                            std::function<void()> applyALineLimit, QWidget* parent = nullptr);
    QComboBox* picker() const { return picker_; }
    QWidget* hint() const { return hint_; }
    QPushButton* applyButton() const { return apply_; }
    // The arrangement the row speaks of: the section's, or columns where it has none.
    StyleArrangement arrangement() const;

private:
    void refresh();
    ui::Binding<bool> value_;
    ui::Binding<design_editor::ContentFlowContext> context_;
    QComboBox* picker_;
    QWidget* hint_;
    QPushButton* apply_;
};

// The switch "Active" and, while on, the count with its unit word; the line limit adds its mode
// and, below, the consistent-ending switch.
class LimitEditor : public DesignEditorRow {
    Q_OBJECT
public:
    ui::ToggleElementRow* element() const { return element_; }
    QAbstractButton* toggle() const;
    // The count field shown (not the hidden one that keeps the row's height).
    ui::StepperTextField* field() const;

protected:
    // lines: the unit word is "line(s)", else "page(s)"; objectPrefix names the parts
    // ("lineLimit" gives lineLimitActive, lineLimitField, lineLimitUnit).
    LimitEditor(ui::Binding<int64_t> count, bool lines, const QString& objectPrefix, const QString& name,
                const QString& placeholder, const QString& tooltip,
                std::function<QWidget*(QWidget* parent, bool shown)> modePart, QWidget* parent);
    QWidget* stack() const { return stack_; }

private:
    QString objectPrefix_;
    QWidget* stack_;
    ui::ToggleElementRow* element_;
};

class LineLimitEditor : public LimitEditor {
    Q_OBJECT
public:
    LineLimitEditor(ui::Binding<LineLimitOptions> value, ui::Binding<bool> consistentContentEnding,
                    ui::Binding<design_editor::ContentFlowContext> context, const QString& name,
                    const QString& placeholder, const QString& tooltip, QWidget* parent = nullptr);
    ConsistentContentEndingEditor* ending() const { return ending_; }

private:
    static QWidget* makeModePart(LineLimitEditor* editor, QWidget* parent, bool shown);
    void refresh();
    ui::Binding<LineLimitOptions> value_;
    ui::Binding<design_editor::ContentFlowContext> context_;
    ConsistentContentEndingEditor* ending_ = nullptr;
};

class PageLimitEditor : public LimitEditor {
    Q_OBJECT
public:
    PageLimitEditor(ui::Binding<int64_t> value, const QString& name, const QString& placeholder, const QString& tooltip,
                    QWidget* parent = nullptr);
};

}  // namespace kn
