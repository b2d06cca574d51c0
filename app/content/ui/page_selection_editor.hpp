#pragma once
// The page selection editor of an image section that shows a PDF: one row of a mode picker
// ("Single Page", "Page Range", "All Pages") and one or two page fields. It remembers the start and
// end pages while the user switches modes, and draws range ends outside the document in red once
// the values have rested for 0.4 s. The rules are content::PageSelectionEditorModel.
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/content/page_selection_editor_model.hpp"
#include "app/controls/transitions.hpp"
#include "app/runtime/binding.hpp"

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
    // Forgets the remembered pages and the red marks, as a new editor starts: the image content
    // editor calls it when it hides this editor (the file is no longer a PDF).
    void forgetRememberedPages();

    // How far each part moves while it enters or leaves, beside its fade.
    static constexpr int startFieldOffset = 60;
    static constexpr int dashOffset = 80;
    static constexpr int endFieldOffset = 100;
    // The default animation of a change of mode.
    static constexpr int modeChangeMilliseconds = ui::defaultAnimationMilliseconds;
    // How the whole editor comes and goes: fading while scaling from 0.85 about its top edge.
    static constexpr double enteringScale = 0.85;
    static ui::Transition transition() { return ui::Transition::fadeScale(enteringScale, Qt::AlignTop | Qt::AlignHCenter); }

private:
    std::unique_ptr<PageRangeValidation> makeValidation();
    void refresh();
    void applyColors();
    // Shows or hides a part of the row: it comes from (and goes to) `offset` to its trailing side
    // while fading, over the time of a change of mode.
    void showPart(QWidget* part, bool show, int offset);

    ui::Binding<PageSelection> pageSelection_;
    std::optional<int64_t> documentPageCount_;
    PageSelectionEditorModel model_;
    std::unique_ptr<PageRangeValidation> validation_;
    QComboBox* modePicker_ = nullptr;
    ui::StepperTextField* startField_ = nullptr;
    QLabel* dash_ = nullptr;
    ui::StepperTextField* endField_ = nullptr;
};

}  // namespace kn::content
