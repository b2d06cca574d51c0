#pragma once
// The file picker of the linked-file buttons: an interface, so that tests and the knui driver can
// replace it. The default one runs the open panel (a window named "filePicker").
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/runtime/file_chooser.hpp"

namespace kn::ui {

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // Runs modally: the chosen items, or none when the user cancels.
    virtual std::optional<std::vector<std::filesystem::path>> choose(const OpenPanelOptions& options, QWidget* parent) = 0;

    // The picker in use; the open panel unless replaced.
    static FilePicker& current();
    // Replaces it; null goes back to the open panel.
    static void setCurrent(std::shared_ptr<FilePicker> picker);
};

// The default picker: the open panel, as a window named "filePicker".
class OpenPanelFilePicker : public FilePicker {
public:
    std::optional<std::vector<std::filesystem::path>> choose(const OpenPanelOptions& options, QWidget* parent) override;
};

}  // namespace kn::ui
