/*
 * Keeps one replaceable file picker for the whole program and supplies the default one, which runs
 * a modal open panel and reports a cancelled or empty choice as no value.
 */
#include "app/controls/file_picker.hpp"

#include "app/controls/knui_hooks.hpp"

namespace kn::ui {

namespace {

std::shared_ptr<FilePicker>& currentFilePicker() {
    static std::shared_ptr<FilePicker> picker = std::make_shared<OpenPanelFilePicker>();
    return picker;
}

}  // namespace

FilePicker& FilePicker::current() { return *currentFilePicker(); }

void FilePicker::setCurrent(std::shared_ptr<FilePicker> picker) {
    // A null argument restores the default panel, so current() has a picker to dereference.
    currentFilePicker() = picker ? std::move(picker) : std::make_shared<OpenPanelFilePicker>();
}

std::optional<std::vector<std::filesystem::path>> OpenPanelFilePicker::choose(const OpenPanelOptions& options,
                                                                              QWidget* parent) {
    // A waiting chooser answer replaces the dialog; an empty one counts as cancelled.
    if (auto answer = knui::takeChooserAnswer()) {
        if (answer->empty()) return std::nullopt;
        return answer;
    }
    OpenPanel panel(options, parent);
    panel.setObjectName(QStringLiteral("filePicker"));
    if (panel.exec() != QDialog::Accepted) return std::nullopt;
    auto chosen = panel.chosenPaths();
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace kn::ui
