#include "app/shell/document_window.hpp"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "app/editors/proof_settings_editor.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/foundation/application_information.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/popover.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/compact_layout.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_drops.hpp"
#include "app/shell/document_tracking.hpp"
#include "app/shell/document_window_rules.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/font_project_changes.hpp"
#include "app/shell/pin_window_button.hpp"
#include "app/shell/proof_document.hpp"

namespace kn::shell {

namespace {

// The side of the toolbar's symbols.
constexpr int toolbarSymbolSide = 16;

}  // namespace

DocumentWindow::DocumentWindow(DocumentController& controller, ProofDocument& document)
    : controller_(controller), document_(&document) {
    setObjectName(QStringLiteral("documentWindow"));
    setProperty("knDocument", true);
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("documentContent"));
    setCentralWidget(content_);
    // The state remembered for the file; a new proof without fonts opens under the chooser of its
    // first fonts, any other proof without it.
    if (document.fileURL()) {
        if (const auto remembered = document_window_states::restored(*document.fileURL())) state_.restore(*remembered);
    }
    const Proof& opened = document.proofData();
    state_.showNewFileFontPicker.set(opened.info.newFile.value_or(false) && opened.fonts.styles().empty());
    connect(&document, &ProofDocument::proofChanged, &proofChanges_, &ui::Observable::notifyChanged);
    buildMenus();
    buildToolbar();
    refreshTitle();
    applyPinned();
    publishFocusedValues();
    buildContent(content_);
    // The first layout is 320 by 600 (in the compact layout only the width is set); the user
    // resizes from there, between 320 and 400 wide.
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    resize(int(DocumentWindowState::initialWidth),
           state_.compactUI.get() ? minimumSizeHint().height() : int(DocumentWindowState::initialHeight));
    state_.initialWindowSize.set(std::nullopt);
    tracking_ = new DocumentTracking(document, state_, {.fonts = proofFontRegistry(controller.proofFontManager())}, this);
    drops_ = new DocumentDrops(document, state_, this, {}, this);
    compactWindow_ = new CompactWindow(*this, state_, this);
    new FontProjectChanges(document, FontProjectDirectory::shared(), controller.proofFontManager(), this);
    controller.commands().watch(&state_);
    controller.commands().watch(&proofChanges_);
    connect(&state_.windowIsPinned, &ui::Observable::changed, this, &DocumentWindow::applyPinned);
    connect(&document, &ProofDocument::modifiedChanged, this, &DocumentWindow::refreshTitle);
    connect(&document, &ProofDocument::displayNameChanged, this, &DocumentWindow::refreshTitle);
    connect(&document, &ProofDocument::displayNameChanged, this, &DocumentWindow::publishDocumentFileURL);
}

// The menu commands also work while one of the window's popovers holds the keyboard: each popover
// of the window (a child of it) is watched once it is made ready to show. Only the window's own
// popovers are watched, never every event of the application, so that many open windows do not
// each see every event.
void DocumentWindow::childEvent(QChildEvent* event) {
    QMainWindow::childEvent(event);
    if (event->type() != QEvent::ChildPolished) return;
    if (auto* popover = qobject_cast<ui::Popover*>(event->child())) popover->installEventFilter(this);
}

DocumentWindow::~DocumentWindow() {
    // A window that goes without closing leaves nothing registered; the tracking reads the state.
    delete tracking_;
}

void DocumentWindow::publishFocusedValues() {
    auto& values = ui::FocusedValues::shared();
    QPointer<ProofDocument> document = document_;
    // Both read the document's proof in place and move new values into the edit; a window whose
    // document is gone reads an empty proof.
    static const Proof noProof;
    values.publish(this, focused::proof,
                   ui::Binding<Proof>::stored(
                       [document]() -> const Proof& { return document ? document->proofData() : noProof; },
                       [document](Proof proof) {
                           if (document) {
                               document->change(tr("Change Proof"), [&](Proof& edited) { edited = std::move(proof); });
                           }
                       },
                       &proofChanges_));
    values.publish(this, focused::focusedSectionList,
                   ui::Binding<ProofSectionList>::stored(
                       [document]() -> const ProofSectionList& {
                           return document ? document->proofData().sections : noProof.sections;
                       },
                       [document](ProofSectionList sections) {
                           if (document) {
                               document->change(tr("Change Sections"),
                                                [&](Proof& proof) { proof.sections = std::move(sections); });
                           }
                       },
                       &proofChanges_));
    values.publish(this, focused::selectedSectionIDs,
                   state_.sectionUIState.binding().member(&SectionListUIState::selectedSectionIDs));
    values.publish(this, focused::proofSettingsIsVisible, state_.settingsPopoverIsVisible.binding());
    values.publish(this, focused::fontPickerIsVisible, state_.fontPickerIsVisible.binding());
    values.publish(this, focused::showNewFileFontPicker, state_.showNewFileFontPicker.binding());
    values.publish(this, focused::sectionEditorIsOpen, state_.sectionEditorPopoverIsOpen.binding());
    values.publish(this, focused::compactUI, state_.compactUI.binding());
    values.publish(this, focused::sectionListIsVisible, state_.sectionListIsVisible.binding());
    values.publish(this, focused::windowIsPinned, state_.windowIsPinned.binding());
    publishDocumentFileURL();
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize && chooserPlace_) chooserPlace_->setGeometry(content_->rect());
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // A key that no control of this window's popover took reaches the popover itself: the
        // popover holds the keyboard, so the window's menu commands are offered it there.
        auto* popover = qobject_cast<ui::Popover*>(watched);
        if (popover && popover->anchor() && popover->anchor()->window() == this &&
            triggerMenuShortcut(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Files dragged over the window show the drop overlay; dropped files become fonts and sections.
void DocumentWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasUrls()) return QMainWindow::dragEnterEvent(event);
    state_.isDraggedOver.set(true);
    event->acceptProposedAction();
}

void DocumentWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasUrls()) return QMainWindow::dragMoveEvent(event);
    event->acceptProposedAction();
}

void DocumentWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    state_.isDraggedOver.set(false);
    QMainWindow::dragLeaveEvent(event);
}

void DocumentWindow::dropEvent(QDropEvent* event) {
    state_.isDraggedOver.set(false);
    if (!event->mimeData()->hasUrls()) return event->ignore();
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    drops_->handleDrop(std::vector<QUrl>(urls.begin(), urls.end()));
}

void DocumentWindow::changeLayoutUnit(GraphicLengthUnit unit) {
    if (!document_ || document_->proofData().settings.units.layout == unit) return;
    document_->change(tr("Change Layout Unit"), [unit](Proof& proof) { proof.changeLayoutUnit(unit); });
}

void DocumentWindow::changeTypographyUnit(GraphicLengthUnit unit) {
    if (!document_ || document_->proofData().settings.units.typography == unit) return;
    document_->change(tr("Change Typography Unit"), [unit](Proof& proof) { proof.changeTypographyUnit(unit); });
}

void DocumentWindow::checkFileFormat() {
    if (!document_ || !document_window::showsNewerFileFormatWarning(document_->proofData().info)) return;
    state_.showNewerFileFormatVersionWarning.set(true);
    const Alert alert{.message = document_window::newerFormatTitle,
                      .informativeText = document_window::newerFormatMessage(appName()),
                      .style = AlertStyle::warning,
                      .buttons = {document_window::openACopyButton, document_window::closeTheProofButton}};
    QPointer<DocumentWindow> self(this);
    ui::Alerts::open(this, alert, [self](const std::string& answer) {
        if (!self) return;
        self->state_.showNewerFileFormatVersionWarning.set(false);
        if (answer == document_window::openACopyButton && self->document_) {
            self->document_->proofData().openACopy(
                document_window::copyName(self->document_->fileURL(), appVersionNumber()));
        }
        // Both answers close the proof as it is: it is never saved over the newer file.
        if (self) self->closeWithoutQuestion();
    });
}

void DocumentWindow::publishDocumentFileURL() {
    if (!document_) return;
    const auto& file = document_->fileURL();
    ui::FocusedValues::shared().publish(this, focused::documentFileURL,
                                        file ? PossibleDocumentFileURL::url(*file) : PossibleDocumentFileURL::noURL());
}

void DocumentWindow::buildToolbar() {
    toolbar_ = addToolBar(tr("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("documentToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->toggleViewAction()->setVisible(false);
    // The symbols at the size of the pin's.
    toolbar_->setIconSize(QSize(toolbarSymbolSide, toolbarSymbolSide));
    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(spacer);
    pinButton_ = new PinWindowButton(state_.windowIsPinned, toolbar_);
    toolbar_->addWidget(pinButton_);
    QPointer<ProofDocument> document = document_;
    ui::Binding<ProofSettings> settings(
        [document] { return document ? document->proofData().settings : ProofSettings(); },
        [document](const ProofSettings& edited) {
            if (!document) return;
            document->change(tr("Change Proof Settings"), [&](Proof& proof) { document_window::applySettings(proof, edited); });
        },
        &proofChanges_);
    proofSettingsButton_ = new ProofSettingsPopoverButton(
        settings, [this](GraphicLengthUnit unit) { changeLayoutUnit(unit); },
        [this](GraphicLengthUnit unit) { changeTypographyUnit(unit); }, toolbar_);
    toolbar_->addWidget(proofSettingsButton_);
    followSettingsPopover();
}

// The settings popover follows the window's flag, and the flag the popover (which the button
// opens on a click and the user closes).
void DocumentWindow::followSettingsPopover() {
    connect(proofSettingsButton_, &QAbstractButton::toggled, this,
            [this](bool shown) { state_.settingsPopoverIsVisible.set(shown); });
    connect(&state_.settingsPopoverIsVisible, &ui::Observable::changed, this, [this] {
        const bool shown = state_.settingsPopoverIsVisible.get();
        if (shown && !proofSettingsButton_->popoverIsVisible()) {
            proofSettingsButton_->showPopover();
        } else if (!shown && proofSettingsButton_->popoverIsVisible()) {
            proofSettingsButton_->popover()->dismiss();
        }
    });
}

// Floats above every other window while pinned. The flag goes to the platform window as it is, so
// that the window is neither hidden nor made anew (and keeps its place and the focus).
void DocumentWindow::applyPinned() {
    const bool pinned = state_.windowIsPinned.get();
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == pinned) return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, pinned);
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle()) handle->setFlags(flags);
}

void DocumentWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    applyPinned();
    if (!shown_) {
        // The managers learn of the proof once the window is on the screen (not before it is
        // mapped); its fonts are read again once. A window closed meanwhile is never registered.
        shown_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (closed_) return;
                tracking_->registerWithManagers();
                tracking_->prepareFonts();
            },
            Qt::QueuedConnection);
    }
    if (!checkedFileFormat_) {
        checkedFileFormat_ = true;
        QTimer::singleShot(0, this, &DocumentWindow::checkFileFormat);
    }
}

void DocumentWindow::rememberState() {
    if (remembered_ || !document_ || !document_->fileURL()) return;
    remembered_ = true;
    document_window_states::save(*document_->fileURL(), state_.sceneStorage());
}

void DocumentWindow::setContent(QWidget* content) {
    if (!content) return;
    delete takeCentralWidget();
    setCentralWidget(content);
}

void DocumentWindow::closeWithoutQuestion() {
    closing_ = true;
    close();
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    if (closing_ || !document_) {
        closed_ = true;
        rememberState();
        tracking_->unregisterFromManagers();
        event->accept();
        return;
    }
    // The controller asks and, unless cancelled, closes this window again without asking (once
    // this close has ended: a window does not close while it is closing).
    event->ignore();
    QMetaObject::invokeMethod(
        this, [this] { if (document_) controller_.close(document_); }, Qt::QueuedConnection);
}

void DocumentWindow::refreshTitle() {
    if (!document_) return;
    setWindowTitle(document_->displayName() + QStringLiteral("[*]"));
    setWindowModified(document_->isModified());
    if (document_->fileURL()) setWindowFilePath(QString::fromStdString(document_->fileURL()->string()));
}

}  // namespace kn::shell
