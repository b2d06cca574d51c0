#pragma once
// The open panel: a modal chooser of files and folders with a message above the file list, a
// prompt on its confirming button and a filter of content types. Unlike a plain file dialog it
// can choose files and folders at once: the confirming button takes the selection as it stands,
// folders included, while a double click still opens a folder. The popovers open while it runs
// outlive it (ModalSession).
#include <QFileDialog>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/files/content_type.hpp"

namespace kn::ui {

struct OpenPanelOptions {
    bool allowsMultipleSelection = false;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool canCreateDirectories = false;
    // Files of these types (or of types below them) are listed; empty lists every file.
    std::vector<ContentType> allowedContentTypes;
    std::string message;  // shown above the file list; empty shows none
    std::string prompt;   // the confirming button's title; empty keeps the dialog's own
    std::optional<std::filesystem::path> directory;
};

class OpenPanel : public QFileDialog {
public:
    explicit OpenPanel(OpenPanelOptions options, QWidget* parent = nullptr);

    // What was chosen, in the order of the list; meaningful once the panel was accepted.
    std::vector<std::filesystem::path> chosenPaths() const;
    void accept() override;

private:
    std::vector<std::filesystem::path> selectedInView() const;
    // The names typed in quotes into the name field ("A.otf" "B.otf"), in the folder shown; none
    // unless the field holds at least one quoted name and nothing else.
    std::vector<std::filesystem::path> quotedNamesInField() const;
    void keepPrompt();

    OpenPanelOptions options_;
    std::optional<std::vector<std::filesystem::path>> chosen_;
};

// Runs the panel modally: the chosen paths, or none when the user cancels or the parent's window
// closes under it. The panel's window carries the object name, when one is given.
std::optional<std::vector<std::filesystem::path>> runOpenPanel(const OpenPanelOptions& options, QWidget* parent = nullptr,
                                                               const QString& objectName = {});

// The panel of the font pickers: several fonts or folders of fonts, only font files listed.
OpenPanelOptions fontFilesPanelOptions();
// Runs it: the chosen files and folders (folders are expanded by whoever adds the fonts), or none
// when the user cancels.
std::optional<std::vector<std::filesystem::path>> chooseFontFiles(QWidget* parent = nullptr);

}  // namespace kn::ui
