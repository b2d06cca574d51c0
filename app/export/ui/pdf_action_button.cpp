/*
 * Draws and runs the PDF actions from a choice that is kept outside the widgets: the button asks
 * pdf_action for it on each use, the picker asks its binding. A click or a menu entry ends in
 * perform, which stores the action, hands over the files and then redraws the button and its menu
 * through refresh. Each widget caches the default PDF application, because titles and icons depend
 * on it, and redraws whenever it looks the application up again.
 */
#include "app/export/ui/pdf_action_button.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/system_ui.hpp"
#include "app/export/ui/proof_exporter.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/desktop/desktop_applications.hpp"

namespace kn {

namespace {

constexpr double pdfActionButtonWidth = 36;
constexpr int pdfActionSymbolSide = 16;

std::optional<DesktopApplication> currentDefaultPDFApp() { return desktop::defaultApplication("application/pdf"); }

}  // namespace

QString pdf_action_view::entryTitle(PDFActionOption action, const std::optional<DesktopApplication>& defaultApp) {
    QString title = QString::fromStdString(pdf_action::name(action));
    if (action == PDFActionOption::openInDefaultPDFApp && defaultApp) {
        title += QStringLiteral(" (%1)").arg(QString::fromStdString(defaultApp->name));
    }
    return title;
}

QIcon pdf_action_view::icon(PDFActionOption action, const std::optional<DesktopApplication>& defaultApp, const QColor& color) {
    switch (action) {
        case PDFActionOption::doNothing:
        case PDFActionOption::revealInFinder: return ui::Icons::icon(ui::Icons::Asset::arrowIntoDoc, color);
        case PDFActionOption::openInPreview:
        case PDFActionOption::openInDefaultPDFApp:
            if (defaultApp) {
                if (auto pixmap = ui::FileIcon::applicationIcon(*defaultApp, QSizeF(pdfActionSymbolSide, pdfActionSymbolSide))) {
                    return QIcon(*pixmap);
                }
            }
            // Also reached when there is a default application but no icon could be obtained for
            // it.
            return ui::Icons::icon("eye.fill", color);
    }
    return {};
}

PDFActionButton::PDFActionButton(Files urls, std::optional<double> height, QWidget* parent)
    : QToolButton(parent), urls_(std::move(urls)) {
    setObjectName(QStringLiteral("pdfActionButton"));
    setPopupMode(QToolButton::MenuButtonPopup);
    setAutoRaise(true);
    setIconSize(QSize(pdfActionSymbolSide, pdfActionSymbolSide));
    const double shownHeight = height.value_or(ui::SystemUI::Height::control(ui::ControlSize::large));
    // The width is 36 + 14 = 50. The casts cut fractions off, so a height of 28.5 becomes 28.
    setFixedSize(int(pdfActionButtonWidth + 14), int(shownHeight));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pdfActionMenu"));
    setMenu(menu_);
    ui::openMenuByKeyboard(this);
    performer_ = [](PDFActionOption action, const std::vector<url::Url>& files) { ProofExporter::perform(action, files); };
    // The action is read at the time of the click, not captured here, so a choice stored since the
    // last redraw counts.
    connect(this, &QToolButton::clicked, this, [this] { perform(pdf_action::buttonClickAction(pdf_action::exportedPDFButtonAction())); });
    // With this as the context the connection ends with the button, although qApp lives on.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) refreshDefaultApplication();
    });
    // Has to follow the creation of the menu, since the redraw ends in fillMenu, which uses menu_.
    refreshDefaultApplication();
}

PDFActionOption PDFActionButton::currentAction() const {
    return pdf_action::buttonClickAction(pdf_action::exportedPDFButtonAction());
}

void PDFActionButton::refreshDefaultApplication() {
    defaultApp_ = currentDefaultPDFApp();
    refresh();
}

void PDFActionButton::perform(PDFActionOption action) {
    const PDFActionOption done = pdf_action::buttonClickAction(action);
    // Stored before the files are asked for, so a choice made while there is nothing to act on is
    // still remembered.
    pdf_action::setExportedPDFButtonAction(done);
    // Without a files callback, or when it returns none, nothing is performed. A present but empty
    // list is still passed on.
    if (const auto files = urls_ ? urls_() : std::nullopt; files && performer_) performer_(done, *files);
    refresh();
}

void PDFActionButton::refresh() {
    const PDFActionOption action = currentAction();
    const bool countsAsPreview = pdf_action::defaultPDFAppCountsAsPreview(defaultApp_, defaultApp_);
    const QString name = QString::fromStdString(pdf_action::name(action));
    // Qt takes an ampersand in a button's text as a mnemonic mark, so the shown text goes through
    // literalMnemonicText, while the accessible name is the plain one.
    setText(ui::literalMnemonicText(name));
    ui::accessibility::setName(this, name);
    setToolTip(QString::fromStdString(pdf_action::buttonHelp(action, countsAsPreview, defaultApp_)));
    setIcon(pdf_action_view::icon(action, defaultApp_));
    fillMenu();
}

void PDFActionButton::fillMenu() {
    // Each refresh builds the menu anew; without the clearing, the header and entries would pile
    // up.
    menu_->clear();
    ui::addMenuSectionHeader(menu_, tr("For the last exported PDF:"));
    const bool countsAsPreview = pdf_action::defaultPDFAppCountsAsPreview(defaultApp_, defaultApp_);
    for (const PDFActionOption action : pdf_action::buttonMenuActions(countsAsPreview)) {
        QAction* entry = menu_->addAction(pdf_action_view::icon(action, defaultApp_), ui::literalMnemonicText(pdf_action_view::entryTitle(action, defaultApp_)));
        // The raw value stays the same when the title changes with the default application, so an
        // entry can be found by it.
        entry->setObjectName(QString::fromUtf8(rawValue(action).data(), qsizetype(rawValue(action).size())));
        connect(entry, &QAction::triggered, this, [this, action] { perform(action); });
    }
}

void PDFActionButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // Uses the cached application: new colours need a new drawing, not another lookup.
    if (event->type() == QEvent::PaletteChange) setIcon(pdf_action_view::icon(currentAction(), defaultApp_));
}

void PDFActionButton::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    // Accepting keeps the event from going on to the parent widget, which could open a menu of its
    // own.
    event->accept();
}

PDFActionPicker::PDFActionPicker(ui::Binding<PDFActionOption> selectedAction, QWidget* parent)
    : QComboBox(parent), selected_(std::move(selectedAction)) {
    setObjectName(QStringLiteral("afterExportPicker"));
    setAccessibleName(tr("After PDF Export"));
    setIconSize(QSize(pdfActionSymbolSide, pdfActionSymbolSide));
    // Qt emits activated only for a choice by the user, so the setCurrentIndex in fill does not
    // write back to the binding. The index is that of allCases, because fill adds one item per
    // case in that order.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(allCases<PDFActionOption>().size())) selected_.set(allCases<PDFActionOption>()[size_t(index)]);
    });
    selected_.onChange(this, [this] { fill(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) refreshDefaultApplication();
    });
    refreshDefaultApplication();
}

// Neither function captures anything, so the binding depends on no picker and reads the stored
// action on each get.
ui::Binding<PDFActionOption> PDFActionPicker::afterPDFExportActionBinding() {
    return ui::Binding<PDFActionOption>([] { return pdf_action::afterPDFExportAction(); },
                                        [](const PDFActionOption& action) { pdf_action::setAfterPDFExportAction(action); });
}

void PDFActionPicker::refreshDefaultApplication() {
    defaultApp_ = currentDefaultPDFApp();
    fill();
}

void PDFActionPicker::fill() {
    // Clearing and refilling would otherwise tell listeners of index changes that nobody chose.
    const QSignalBlocker blocker(this);
    clear();
    const PDFActionOption selected = selected_.get();
    // Remains 0, the first item, if no case equals the selected action; if the third case does, it
    // becomes 2.
    int current = 0;
    int index = 0;
    for (const PDFActionOption action : allCases<PDFActionOption>()) {
        const QString title = pdf_action_view::entryTitle(action, defaultApp_);
        if (action == PDFActionOption::doNothing) {
            addItem(title);
        } else {
            addItem(pdf_action_view::icon(action, defaultApp_), title);
        }
        if (action == selected) current = index;
        ++index;
    }
    setCurrentIndex(current);
}

}  // namespace kn
