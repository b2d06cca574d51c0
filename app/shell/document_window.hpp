#pragma once
// The window of one proof document: its title is the document's name, marked while modified, and
// its menu bar holds the application's commands. The content area stays empty until the document
// views are placed in it (setContent).
#include <QMainWindow>
#include <QPointer>

class QMenu;

namespace kn::shell {

class DocumentController;
class ProofDocument;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    DocumentWindow(DocumentController& controller, ProofDocument& document);

    ProofDocument& document() const { return *document_; }
    // Replaces the content area.
    void setContent(QWidget* content);
    // Closes without asking (the controller asked already).
    void closeWithoutQuestion();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void refreshTitle();
    void refreshRecentMenu();

    DocumentController& controller_;
    QPointer<ProofDocument> document_;
    QMenu* recentMenu_ = nullptr;
    bool closing_ = false;
};

}  // namespace kn::shell
