#pragma once
// The editors of which design attribute values labels show: a one-line summary with an "Edit"
// button that opens the editor in a popover, the editor (a heading over the table) and the table,
// one row per kind that labels can show, each with a menu of its visibility. The same views edit
// the proof's label content (inside the proof settings, inProofSettings true) and a section's;
// the levels above come from the environment (labelContentSettingsFallbackStack).
#include <QWidget>

#include <optional>
#include <vector>

#include "app/design/layout_type.hpp"
#include "app/headers/label_content_editor_model.hpp"
#include "app/headers/ui/editor_summary_box.hpp"
#include "app/runtime/binding.hpp"

class QGraphicsOpacityEffect;
class QLabel;

namespace kn::ui {
class MenuButton;
}

namespace kn {

class FadingValue;

// The model of a view's label content as its environment places it.
LabelContentEditorModel labelContentEditorModel(const QWidget* view, const LabelContentSettings& own,
                                                std::optional<LayoutType> layout);

class DesignAttributeLabelsEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int nameColumnWidth = 85;
    static constexpr int padding = 7;

    DesignAttributeLabelsEditor(ui::Binding<LabelContentSettings> labelContentSettings, std::optional<LayoutType> layout,
                                QWidget* parent = nullptr);

    LabelContentEditorModel model() const;
    // The table's height for the layout's kinds.
    int tableHeight() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        DesignAttributeType kind;
        QWidget* widget;
        QLabel* marker;
        FadingValue* markerOpacity;
        QGraphicsOpacityEffect* markerEffect;
        QLabel* name;
        QGraphicsOpacityEffect* nameEffect;
        ui::MenuButton* menu;
        QGraphicsOpacityEffect* menuEffect;
    };
    void buildMenu(DesignAttributeType kind, QMenu* menu);
    void refresh();

    ui::Binding<LabelContentSettings> settings_;
    std::optional<LayoutType> layout_;
    std::vector<Row> rows_;
};

class LabelContentEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 280;
    LabelContentEditor(std::optional<LayoutType> layout, ui::Binding<LabelContentSettings> labelContentSettings,
                       QWidget* parent = nullptr);
};

class LabelContentSettingsSummary : public EditorSummaryBox {
    Q_OBJECT
public:
    LabelContentSettingsSummary(std::optional<LayoutType> layout, ui::Binding<LabelContentSettings> labelContentSettings,
                                QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::optional<LayoutType> layout_;
    ui::Binding<LabelContentSettings> settings_;
};

}  // namespace kn
