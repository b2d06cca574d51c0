#pragma once
// The editor views of the design panel's rows. Every editor lays out the shared editor row: the
// form label (wrapped in the remove button overlay, with the row's help as inherited tooltip), its
// control or controls with the same help, and a spacer that keeps them at the leading edge. Each
// editor writes through the binding it is given at once and re-reads it in a refresh that never
// writes; none keeps a copy of the value.
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>

#include "app/controls/two_line_menu_entry.hpp"
#include "app/design/style_arrangement.hpp"
#include "app/foundation/alignment.hpp"
#include "app/runtime/binding.hpp"

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QIcon;
class QLabel;
class QMenu;
class QWidgetAction;

namespace kn::ui {
class MenuButton;
class PluvoFormLabel;
class Switch;
}  // namespace kn::ui

namespace kn {

// Draws a widget (and its children) at an opacity: 1 removes the effect.
void setDrawnOpacity(QWidget* widget, double opacity);
// The items of a list as knui reads a picker or menu button ("-" for a divider).
QVariantMap pickerValue(const QStringList& titles, int current);

// Refreshes a widget now and whenever one of the sources announces a change. The bindings of a row
// mostly share the section's source: a source named again adds nothing, so that a change refreshes
// the row once rather than once per binding.
void refreshOnEach(QWidget* widget, std::initializer_list<ui::Observable*> sources, const std::function<void()>& refresh);

// Menu entries of a title above a caption line (app/controls/two_line_menu_entry.hpp).
using ui::addTwoLineMenuEntry;

// The shared editor row: label, controls, spacer.
class DesignEditorRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double labelTrailingPadding = 12;

    DesignEditorRow(const QString& label, const QString& tooltip, QWidget* parent = nullptr);

    ui::PluvoFormLabel* label() const { return label_; }
    QString tooltip() const { return tooltip_; }

protected:
    // Adds a control after the label (and those added before); it gets the row's help unless
    // ownHelp.
    void addControl(QWidget* control, Qt::Alignment alignment = Qt::AlignVCenter, bool ownHelp = false);
    // The system font of the rows' control size, which addControl gives a control. A pop-up
    // button made inside a holder that has it already is spared a font change (which makes its
    // list before it is ever opened).
    QFont controlFont() const;
    QHBoxLayout* rowLayout() const { return layout_; }

private:
    ui::PluvoFormLabel* label_;
    QString tooltip_;
    QHBoxLayout* layout_;
};

// A mini switch beside the label, for plain Boolean attributes.
class DesignAttrEditorSwitch : public DesignEditorRow {
    Q_OBJECT
public:
    DesignAttrEditorSwitch(const QString& label, ui::Binding<bool> value, const QString& tooltip,
                           QWidget* parent = nullptr);
    ui::Switch* toggle() const { return switch_; }

private:
    ui::Switch* switch_;
};

// The image's place: below the header or behind it; dimmed with a note while the section shows
// no header (the picker still works).
class AvoidHeaderEditor : public DesignEditorRow {
    Q_OBJECT
public:
    AvoidHeaderEditor(ui::Binding<bool> value, ui::Binding<bool> headerIsVisible, const QString& tooltip,
                      QWidget* parent = nullptr);
    QComboBox* picker() const { return picker_; }
    QLabel* note() const { return note_; }

private:
    void refresh();
    ui::Binding<bool> value_;
    ui::Binding<bool> headerIsVisible_;
    QComboBox* picker_;
    QLabel* note_;
};

// Rows or columns, a pop-up with icons.
class StyleArrangementEditor : public DesignEditorRow {
    Q_OBJECT
public:
    StyleArrangementEditor(ui::Binding<StyleArrangement> value, const QString& tooltip, QWidget* parent = nullptr);
    QComboBox* picker() const { return picker_; }

private:
    QComboBox* picker_;
};

// Five icon-only segments, script-based to justified, left to right in every interface language.
class TextAlignEditor : public DesignEditorRow {
    Q_OBJECT
public:
    TextAlignEditor(ui::Binding<KNTextAlignment> value, const QString& tooltip, QWidget* parent = nullptr);
    QWidget* segments() const { return segments_; }
    QButtonGroup* group() const { return group_; }

private:
    void refresh();
    ui::Binding<KNTextAlignment> value_;
    QWidget* segments_;
    QButtonGroup* group_;
};

// The grid's writing direction: a menu whose entries show a title, the scripts and an icon; the
// closed menu shows the current direction's icon and short name.
class WritingDirectionEditor : public DesignEditorRow {
    Q_OBJECT
public:
    WritingDirectionEditor(ui::Binding<WritingDirection> value, bool usesGlyphClusters, QWidget* parent = nullptr);
    ui::MenuButton* menu() const { return menu_; }

private:
    void refresh();
    ui::Binding<WritingDirection> value_;
    ui::MenuButton* menu_;
};

// A row whose editor is not there yet: the label and the value as text.
class PlaceholderAttributeEditor : public DesignEditorRow {
    Q_OBJECT
public:
    PlaceholderAttributeEditor(const QString& label, ui::Binding<QString> valueText, const QString& tooltip,
                               QWidget* parent = nullptr);
    QLabel* valueLabel() const { return value_; }

private:
    QLabel* value_;
};

}  // namespace kn
