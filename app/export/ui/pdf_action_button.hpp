#pragma once
// The two views of the actions on exported PDFs. PDFActionButton is the split button of the export
// destination row: a plain click performs its remembered action on the PDFs of the last export,
// its menu (also on a right click) chooses and remembers another one. PDFActionPicker chooses the
// action performed after every export, for the general settings. Both look the default PDF
// application up again whenever the application becomes active.
#include <QComboBox>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

#include "app/export/pdf_action.hpp"
#include "app/runtime/binding.hpp"

class QMenu;

namespace kn {

class PDFActionButton : public QToolButton {
    Q_OBJECT
public:
    using Files = std::function<std::optional<std::vector<url::Url>>()>;
    // What the button does with the files; the default performs the action on the desktop.
    using Performer = std::function<void(PDFActionOption, const std::vector<url::Url>&)>;

    // `height` none: the standard height of a large control.
    PDFActionButton(Files urls, std::optional<double> height = std::nullopt, QWidget* parent = nullptr);

    void setPerformer(Performer performer) { performer_ = std::move(performer); }
    // The stored action as the button shows it (a stored doNothing shows as revealInFinder).
    PDFActionOption currentAction() const;
    const std::optional<DesktopApplication>& defaultPDFApp() const { return defaultApp_; }
    // Looks the default PDF application up again and redraws the icon, tool tip and menu.
    void refreshDefaultApplication();
    // Performs the action on the files and remembers it for the next plain click.
    void perform(PDFActionOption action);
    void refresh();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillMenu();

    Files urls_;
    Performer performer_;
    std::optional<DesktopApplication> defaultApp_;
    QMenu* menu_ = nullptr;
};

class PDFActionPicker : public QComboBox {
    Q_OBJECT
public:
    explicit PDFActionPicker(ui::Binding<PDFActionOption> selectedAction, QWidget* parent = nullptr);
    // A binding to the stored after-export action (user default "afterPDFExportAction").
    static ui::Binding<PDFActionOption> afterPDFExportActionBinding();
    void refreshDefaultApplication();

private:
    void fill();
    ui::Binding<PDFActionOption> selected_;
    std::optional<DesktopApplication> defaultApp_;
};

namespace pdf_action_view {
// "Open in Default PDF App (NAME)" with a default application, else the plain name.
QString entryTitle(PDFActionOption action, const std::optional<DesktopApplication>& defaultApp);
// The icon of an action: the reveal symbol, or the PDF application's icon ("eye.fill" without one).
QIcon icon(PDFActionOption action, const std::optional<DesktopApplication>& defaultApp, const QColor& color = {});
}  // namespace pdf_action_view

}  // namespace kn
