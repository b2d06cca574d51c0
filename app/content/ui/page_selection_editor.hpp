#pragma once
// The page selection editor of an image section that shows a PDF: one row of a mode picker
// ("Single Page", "Page Range", "All Pages") and one or two page fields. It remembers the start and
// end pages while the user switches modes, and draws range ends outside the document in red once
// the values have rested for 0.4 s. The rules are content::PageSelectionEditorModel.
#include <QWidget>

#include <cstdint>
#include <optional>

#include "app/content/page_selection_editor_model.hpp"
#include "app/controls/binding.hpp"

class QComboBox;
class QLabel;

namespace kn::ui {
class StepperTextField;
}

namespace kn::content {

class PageSelectionEditor : public QWidget {
    Q_OBJECT
public:
    // documentPageCount is absent until the PDF has been read.
    PageSelectionEditor(ui::Binding<PageSelection> pageSelection, std::optional<int64_t> documentPageCount,
                        QWidget* parent = nullptr);
    ~PageSelectionEditor() override;

    void setDocumentPageCount(std::optional<int64_t> count);
    std::optional<int64_t> documentPageCount() const { return documentPageCount_; }
    const PageSelectionEditorModel& model() const { return model_; }

    QComboBox* modePicker() const { return modePicker_; }
    ui::StepperTextField* startField() const { return startField_; }
    ui::StepperTextField* endField() const { return endField_; }

private:
    void refresh();
    void applyColors();

    ui::Binding<PageSelection> pageSelection_;
    std::optional<int64_t> documentPageCount_;
    PageSelectionEditorModel model_;
    PageRangeValidation validation_;
    QComboBox* modePicker_ = nullptr;
    ui::StepperTextField* startField_ = nullptr;
    QLabel* dash_ = nullptr;
    ui::StepperTextField* endField_ = nullptr;
};

}  // namespace kn::content
