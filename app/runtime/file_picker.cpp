/*
 * Keeps the process's one picker in a function-local static that is built on first use. A
 * reference from current() must not be kept across setCurrent(), which drops the static's share of
 * the old picker.
 */
#include "app/runtime/file_picker.hpp"


namespace kn::ui {

namespace {

std::shared_ptr<FilePicker>& currentFilePicker() {
    static std::shared_ptr<FilePicker> picker = std::make_shared<OpenPanelFilePicker>();
    return picker;
}

}  // namespace

FilePicker& FilePicker::current() { return *currentFilePicker(); }

void FilePicker::setCurrent(std::shared_ptr<FilePicker> picker) {
    currentFilePicker() = picker ? std::move(picker) : std::make_shared<OpenPanelFilePicker>();
}

std::optional<std::vector<std::filesystem::path>> OpenPanelFilePicker::choose(const OpenPanelOptions& options,
                                                                              QWidget* parent) {
    auto chosen = runOpenPanel(options, parent, QStringLiteral("filePicker"));
    // A panel accepted with nothing chosen counts as cancelled, so a returned list holds at least
    // one path.
    if (!chosen || chosen->empty()) return std::nullopt;
    return chosen;
}

}  // namespace kn::ui
