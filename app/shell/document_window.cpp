#include "app/shell/document_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QToolBar>
#include <QWindow>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/controls/environment.hpp"
#include "app/controls/focused_values.hpp"
#include "app/controls/proof_environment_keys.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_controller.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/font_project_changes.hpp"
#include "app/shell/pin_window_button.hpp"
#include "app/shell/proof_document.hpp"

namespace kn::shell {

namespace {

// Calls the edit slot (cut, copy, paste, selectAll, ...) of the focused widget when it has one.
void sendToFocus(const char* slot) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (!slot) {
        // Delete: what the Delete key does in the focused widget.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &press);
        QCoreApplication::sendEvent(focus, &release);
        return;
    }
    const int index = focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature((std::string(slot) + "()").c_str()));
    if (index >= 0) QMetaObject::invokeMethod(focus, slot);
}

QAction* addCommand(QMenu* menu, const QString& objectName, const QString& text, const QKeySequence& shortcut = {}) {
    auto* action = menu->addAction(text);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

}  // namespace

DocumentWindow::DocumentWindow(DocumentController& controller, ProofDocument& document)
    : controller_(controller), document_(&document) {
    setObjectName(QStringLiteral("documentWindow"));
    setProperty("knDocument", true);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(480, 320);
    resize(960, 720);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("documentContent"));
    setCentralWidget(content);
    // The state remembered for the file; a new proof opens under the new-proof font chooser, any
    // other without it.
    if (document.fileURL()) {
        if (const auto remembered = document_window_states::restored(*document.fileURL())) state_.restore(*remembered);
    }
    state_.showNewFileFontPicker.set(document.proofData().info.newFile.value_or(false));
    connect(&document, &ProofDocument::proofChanged, &proofChanges_, &ui::Observable::notifyChanged);
    buildMenus();
    buildToolbar();
    refreshTitle();
    applyPinned();
    publishFocusedValues();
    placeSectionList(content);
    new FontProjectChanges(document, FontProjectDirectory::shared(), controller.proofFontManager(), this);
    controller.commands().watch(&state_);
    controller.commands().watch(&proofChanges_);
    connect(&state_.windowIsPinned, &ui::Observable::changed, this, &DocumentWindow::applyPinned);
    connect(&document, &ProofDocument::modifiedChanged, this, &DocumentWindow::refreshTitle);
    connect(&document, &ProofDocument::displayNameChanged, this, &DocumentWindow::refreshTitle);
    connect(&document, &ProofDocument::displayNameChanged, this, &DocumentWindow::publishDocumentFileURL);
    connect(&controller, &DocumentController::recentDocumentsChanged, this, &DocumentWindow::refreshRecentMenu);
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::publishFocusedValues() {
    auto& values = ui::FocusedValues::shared();
    QPointer<ProofDocument> document = document_;
    values.publish(this, focused::proof,
                   ui::Binding<Proof>([document] { return document ? document->proofData() : Proof(); },
                                      [document](const Proof& proof) {
                                          if (document) document->change(tr("Change Proof"), [&](Proof& edited) { edited = proof; });
                                      },
                                      &proofChanges_));
    values.publish(this, focused::focusedSectionList,
                   ui::Binding<ProofSectionList>(
                       [document] { return document ? document->proofData().sections : ProofSectionList(); },
                       [document](const ProofSectionList& sections) {
                           if (document) document->change(tr("Change Sections"), [&](Proof& proof) { proof.sections = sections; });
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

// The section list in the content area, over the proof's sections and units and the window's
// state; the content's views can add a section through the environment.
void DocumentWindow::placeSectionList(QWidget* content) {
    auto& values = ui::FocusedValues::shared();
    const auto proof = values.valueIn(this, focused::proof);
    const auto sectionList = values.valueIn(this, focused::focusedSectionList);
    if (!proof || !sectionList) return;
    QPointer<ProofDocument> document = document_;
    sections::SectionListBindings bindings{
        .allSections = *sectionList,
        .sectionListIsVisible = state_.sectionListIsVisible.binding(),
        .preferredUnits = ui::Binding<UnitSettings>(
            [document] { return document ? document->proofData().settings.units : UnitSettings(); },
            [document](const UnitSettings& units) {
                if (document) document->change(tr("Change Units"), [&](Proof& edited) { edited.settings.units = units; });
            },
            &proofChanges_),
        .compactUI = state_.compactUI.binding(),
        .uiState = state_.sectionUIState.binding(),
        .sectionEditorPopoverIsOpen = state_.sectionEditorPopoverIsOpen.binding(),
    };
    ui::Environment::set(content, ui::keys::addProofSectionAction,
                         std::optional<ui::AddProofSectionAction>(ui::AddProofSectionAction{
                             *proof, state_.sectionUIState.binding().member(&SectionListUIState::selectedSectionIDs)}));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new sections::SectionListView(std::move(bindings), content));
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
    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(spacer);
    pinButton_ = new PinWindowButton(state_.windowIsPinned, toolbar_);
    toolbar_->addWidget(pinButton_);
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
        rememberState();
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

void DocumentWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    connect(addCommand(file, QStringLiteral("newDocument"), tr("New"), QKeySequence::New), &QAction::triggered, this,
            [this] { controller_.newDocument(); });
    const CommandSet& commands = controller_.commands();
    commands.fill(file, CommandSet::Place::fileAfterNew);
    connect(addCommand(file, QStringLiteral("openDocument"), tr("Open…"), QKeySequence::Open), &QAction::triggered, this,
            [this] { controller_.openWithChooser(this); });
    recentMenu_ = file->addMenu(tr("Open Recent"));
    recentMenu_->setObjectName(QStringLiteral("openRecentMenu"));
    refreshRecentMenu();
    file->addSeparator();
    connect(addCommand(file, QStringLiteral("closeDocument"), tr("Close"), QKeySequence(QStringLiteral("Ctrl+W"))), &QAction::triggered, this,
            [this] { close(); });
    connect(addCommand(file, QStringLiteral("saveDocument"), tr("Save"), QKeySequence::Save), &QAction::triggered, this,
            [this] { controller_.save(document_); });
    connect(addCommand(file, QStringLiteral("saveDocumentAs"), tr("Save As…"), QKeySequence(QStringLiteral("Ctrl+Shift+S"))),
            &QAction::triggered, this, [this] { controller_.saveAs(document_); });
    QAction* revert = addCommand(file, QStringLiteral("revertDocument"), tr("Revert to Saved"));
    connect(revert, &QAction::triggered, this, [this] { controller_.revert(document_); });
    connect(file, &QMenu::aboutToShow, this, [this, revert] {
        revert->setEnabled(document_ && document_->fileURL() && document_->isModified());
    });
    commands.fill(file, CommandSet::Place::fileBeforeQuit);
    file->addSeparator();
    QAction* quit = addCommand(file, QStringLiteral("quitApplication"), tr("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit, &QAction::triggered, &controller_, &DocumentController::quitRequested, Qt::QueuedConnection);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    QUndoStack* history = document_->undoStack();
    QAction* undo = history->createUndoAction(edit, tr("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = history->createRedoAction(edit, tr("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    edit->addAction(redo);
    edit->addSeparator();
    struct EditCommand {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        const char* slot;
    };
    const EditCommand editCommands[] = {{"cut", "Cut", QKeySequence::Cut, "cut"},
                                    {"copy", "Copy", QKeySequence::Copy, "copy"},
                                    {"paste", "Paste", QKeySequence::Paste, "paste"},
                                    {"delete", "Delete", QKeySequence(), nullptr},
                                    {"selectAll", "Select All", QKeySequence::SelectAll, "selectAll"}};
    for (const auto& command : editCommands) {
        QAction* action = addCommand(edit, QString::fromLatin1(command.name), tr(command.text), command.shortcut);
        const char* slot = command.slot;
        connect(action, &QAction::triggered, this, [slot] { sendToFocus(slot); });
    }
    commands.fill(edit, CommandSet::Place::editAfterPasteboard);
    commands.addPreferences(edit);

    commands.addViewMenu(menuBar());
    commands.addWindowMenu(menuBar());
    commands.addHelpMenu(menuBar());
}

void DocumentWindow::refreshRecentMenu() {
    if (!recentMenu_) return;
    recentMenu_->clear();
    const auto recents = controller_.recentDocuments();
    int index = 0;
    for (const auto& file : recents) {
        QAction* action = recentMenu_->addAction(QString::fromStdString(file.filename().string()));
        action->setObjectName(QStringLiteral("openRecent%1").arg(index++));
        action->setToolTip(QString::fromStdString(file.string()));
        connect(action, &QAction::triggered, this, [this, file] { controller_.openDocument(file); });
    }
    if (!recents.empty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(tr("Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentDocuments"));
    clear->setEnabled(!recents.empty());
    connect(clear, &QAction::triggered, this, [this] { controller_.clearRecentDocuments(); });
}

}  // namespace kn::shell
