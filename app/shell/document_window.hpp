#pragma once
// The window of one proof document: its title is the document's name, marked while modified; its
// menu bar holds the window's File and Edit commands and the application's shared commands; its
// toolbar holds the pin button. The window keeps its state (DocumentWindowState), publishes it and
// the proof for the commands, floats above other windows while pinned, and remembers its state per
// proof file when it closes. The content area stays empty until the document views are placed in
// it (setContent).
#include <QMainWindow>
#include <QPointer>

#include "app/controls/observable.hpp"
#include "app/shell/document_window_state.hpp"

class QMenu;
class QToolBar;

namespace kn::shell {

class DocumentController;
class PinWindowButton;
class ProofDocument;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    DocumentWindow(DocumentController& controller, ProofDocument& document);
    ~DocumentWindow() override;

    ProofDocument& document() const { return *document_; }
    DocumentWindowState& state() { return state_; }
    PinWindowButton* pinButton() const { return pinButton_; }
    // Replaces the content area.
    void setContent(QWidget* content);
    // Closes without asking (the controller asked already).
    void closeWithoutQuestion();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void publishFocusedValues();
    void placeSectionList(QWidget* content);
    void publishDocumentFileURL();
    void applyPinned();
    void rememberState();
    void refreshTitle();
    void refreshRecentMenu();

    DocumentController& controller_;
    QPointer<ProofDocument> document_;
    DocumentWindowState state_;
    // Announces the proof's changes to the commands' bindings.
    ui::Observable proofChanges_;
    QMenu* recentMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    PinWindowButton* pinButton_ = nullptr;
    bool closing_ = false;
    bool remembered_ = false;
};

}  // namespace kn::shell
