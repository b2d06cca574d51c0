#pragma once
// The design panel's header and labels row (the header switch, the labels switch and the label
// content summary for layouts that show labels) and its language row: a pop-up of "None", the
// recent languages and every known language, each shown as its tag in the monospaced font and its
// name. Every language that reaches the row becomes the most recent one.
#include <QComboBox>

#include <optional>
#include <vector>

#include "app/design/language_tag.hpp"
#include "app/design/layout_type.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/runtime/binding.hpp"

class QCheckBox;

namespace kn {

class LabelContentSettingsSummary;

class HeaderLabelsEditor : public DesignEditorRow {
    Q_OBJECT
public:
    HeaderLabelsEditor(ui::Binding<HeaderLabelsOptions> value, LayoutType layout, QWidget* parent = nullptr);
    QCheckBox* showHeader() const { return showHeader_; }
    // None for layouts without labels.
    QCheckBox* showLabels() const { return showLabels_; }
    LabelContentSettingsSummary* summary() const { return summary_; }

private:
    void refresh();
    ui::Binding<HeaderLabelsOptions> value_;
    QCheckBox* showHeader_;
    QCheckBox* showLabels_ = nullptr;
    LabelContentSettingsSummary* summary_ = nullptr;
};

// The language pop-up. Its entries are made again when the recent languages changed since they
// were last made (before it opens, and after each change of the value).
class LanguagePicker : public QComboBox {
    Q_OBJECT
public:
    explicit LanguagePicker(ui::Binding<std::optional<LanguageTag>> value, QWidget* parent = nullptr);

    // Makes the entries for the recent tags given: "None", the "Recent" header and the recent
    // tags, then every known tag.
    void fillEntries(const std::vector<LanguageTag>& recent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    ui::Binding<std::optional<LanguageTag>> value_;
    std::optional<std::vector<std::string>> filledRecent_;
    std::optional<LanguageTag> lastSeen_;
    QVariantList knItems_;
};

class LanguageEditor : public DesignEditorRow {
    Q_OBJECT
public:
    LanguageEditor(ui::Binding<std::optional<LanguageTag>> value, const QString& tooltip, QWidget* parent = nullptr);
    LanguagePicker* picker() const { return picker_; }

private:
    LanguagePicker* picker_;
};

}  // namespace kn
