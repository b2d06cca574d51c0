#pragma once
// The rows of a section's OpenType features, tracking and vertical position: the feature tags typed
// as words with the switch of the default features; the tracking as one number or a list of them;
// and the top position of the content, or "Auto" beside the remembered position.
#include <QLabel>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/design/auto_value.hpp"
#include "app/design/multiple_values.hpp"
#include "app/design/open_type_feature_configuration.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"
#include "app/units/measurement.hpp"

class QCheckBox;

namespace kn {

namespace ui {
class StepperTextField;
class ToggleElementRow;
}  // namespace ui

class OpenTypeTagListEditor;

// Words of a caption that open a page: a click, or Space or Return while it has the focus.
class CaptionLink : public QLabel {
    Q_OBJECT
public:
    CaptionLink(const QString& text, std::function<void()> open, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> open_;
};
class ValidatedIntegerListEditor;

class OpenTypeEditor : public DesignEditorRow {
    Q_OBJECT
public:
    explicit OpenTypeEditor(ui::Binding<OpenTypeFeatureConfiguration> value, QWidget* parent = nullptr);

    OpenTypeTagListEditor* tagsEditor() const { return tags_; }
    CaptionLink* link() const { return link_; }
    QCheckBox* defaultsToggle() const { return defaults_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    OpenTypeTagListEditor* tags_;
    // Why the field refuses words, under it while it does.
    QLabel* refusal_ = nullptr;
    CaptionLink* link_ = nullptr;
    std::vector<QLabel*> captionWords_;
    QCheckBox* defaults_;
};

// One number in layouts of one tracking value (the first value of the list; the others kept), the
// whole list in layouts that take several.
class TrackingEditor : public DesignEditorRow {
    Q_OBJECT
public:
    static constexpr int singleFieldWidth = 160;
    static constexpr int listFieldMinimumWidth = 70;

    TrackingEditor(ui::Binding<MultipleValues<int64_t>> value, bool allowMultiple, const QString& tooltip,
                   QWidget* parent = nullptr);

    // The single field, or the list editor's field.
    ui::StepperTextField* field() const { return field_; }
    ValidatedIntegerListEditor* listEditor() const { return list_; }

private:
    ui::StepperTextField* field_ = nullptr;
    ValidatedIntegerListEditor* list_ = nullptr;
};

// The top position: "Auto" on stores auto and hides the field (the row keeps its height); off
// stores the field's position, at first 2 in or 50 mm in the layout unit, which the field keeps
// following while Auto is on.
class YPositionEditor : public DesignEditorRow {
    Q_OBJECT
public:
    YPositionEditor(ui::Binding<AutoValue<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                    QWidget* parent = nullptr);

    ui::ToggleElementRow* element() const { return element_; }
    ui::StepperTextField* field() const { return field_; }
    // The position offered when Auto is turned off.
    Measurement fallbackMeasurement() const { return fallback_; }

private:
    void unitChanged();

    ui::Binding<AutoValue<Measurement>> value_;
    ui::Binding<GraphicLengthUnit> unit_;
    Measurement fallback_;
    ui::Observable fallbackChanges_;
    ui::ToggleElementRow* element_ = nullptr;
    ui::StepperTextField* field_ = nullptr;
    GraphicLengthUnit shownUnit_;
};

}  // namespace kn
