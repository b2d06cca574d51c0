#include "app/shell/document_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/controls/box.hpp"
#include "app/controls/drag_drop_overlay.hpp"
#include "app/editors/proof_settings_editor.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/fontlists/font_picker_button.hpp"
#include "app/fontlists/new_file_font_picker.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/foundation/application_information.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/proof_export.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/sections/section_list_view.hpp"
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
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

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

DocumentWindow::NewFileFontPickerFactory& newFileFontPickerFactory() {
    static DocumentWindow::NewFileFontPickerFactory factory;
    return factory;
}

// The side of the toolbar's symbols.
constexpr int toolbarSymbolSide = 16;
// The label size of the font picker button's face.
constexpr double fontPickerLabelFontSize = 12;
// The width of the form labels of the settings and editors in the window.
constexpr double windowFormLabelWidth = 69;
constexpr const char* dropOverlayToolTip = "Drop font files to add them to this proof.";

}  // namespace

void DocumentWindow::setNewFileFontPickerFactory(NewFileFontPickerFactory factory) {
    newFileFontPickerFactory() = std::move(factory);
}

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
    connect(&controller, &DocumentController::recentDocumentsChanged, this, &DocumentWindow::refreshRecentMenu);
    // The menu commands also work while one of the window's popovers holds the keyboard.
    qApp->installEventFilter(this);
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

// The content: the core controls (padded, above the list) and the section list, 2 apart; over
// them the chooser of a new proof's first fonts and the drop overlay. The content's views reach
// the window through the environment (the add-section action, the proof's units, the form label
// width, the document file and the label content levels).
void DocumentWindow::buildContent(QWidget* content) {
    auto& values = ui::FocusedValues::shared();
    const auto proof = values.valueIn(this, focused::proof);
    const auto sectionList = values.valueIn(this, focused::focusedSectionList);
    if (!proof || !sectionList) return;
    QPointer<ProofDocument> document = document_;
    ui::Environment::set(content, ui::keys::pluvoFormLabelWidth, windowFormLabelWidth);
    ui::Environment::set(content, ui::keys::addProofSectionAction,
                         std::optional<ui::AddProofSectionAction>(ui::AddProofSectionAction{
                             *proof, state_.sectionUIState.binding().member(&SectionListUIState::selectedSectionIDs)}));
    ui::Environment::set(content, ui::keys::allowLinkedDocumentAction,
                         std::optional<ui::AllowLinkedDocumentAction>(ui::AllowLinkedDocumentAction{*proof}));
    refreshEnvironment();
    connect(&proofChanges_, &ui::Observable::changed, this, &DocumentWindow::refreshEnvironment);
    connect(document_, &ProofDocument::displayNameChanged, this, &DocumentWindow::refreshEnvironment);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    body_ = new QWidget(content);
    body_->setObjectName(QStringLiteral("documentBody"));
    layout->addWidget(body_);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);

    // The core controls with the font picker button in their fonts row.
    FontListServices services;
    // The font projects are followed where the application runs its main queue.
    services.projects = hasMainQueue() ? &FontProjectManager::shared() : nullptr;
    auto fontManager = controller_.proofFontManager();
    services.availability = [fontManager] {
        const auto manager = fontManager ? fontManager() : nullptr;
        return manager ? manager->projectStyleBinaryAvailability() : font_list_row::AvailabilityMap{};
    };
    services.background = &ThreadPool::shared();
    services.mainQueue = hasMainQueue() ? &mainQueue() : nullptr;
    // A font file that changes, goes or comes back (the file monitor's events) redraws the font
    // list's rows, which follow their files.
    auto* fontFileChanges = new ui::Observable(this);
    connect(&DocumentTrackingEvents::shared(), &DocumentTrackingEvents::externalFileEventPublished, fontFileChanges,
            [fontFileChanges](const ExternalFileEvent& event) {
                if (event.kind == WatchedFileKind::fontBinary) fontFileChanges->notifyChanged();
            });
    services.fontDataChanges = fontFileChanges;
    const ui::Binding<Proof> proofBinding = *proof;
    auto* fontPicker = new FontPickerButton(
        proofBinding.member(&Proof::fonts),
        ui::Binding<bool>([proofBinding] { return proofBinding.get().settings.exportedFiles.multiplePDFs; },
                          [proofBinding](const bool& multiple) {
                              Proof edited = proofBinding.get();
                              edited.settings.exportedFiles.multiplePDFs = multiple;
                              proofBinding.set(edited);
                          },
                          proofBinding.source()),
        state_.fontPickerIsVisible.binding(),
        [proofBinding] { return ProofFont::SmartDescription(proof_export::fontsToPrepare(proofBinding.get())); },
        fontPickerLabelFontSize, services);
    coreControls_ = new CoreControls(
        proofBinding, CurrentProofGenJob::shared(),
        [document]() -> std::optional<url::Url> {
            if (!document || !document->fileURL()) return std::nullopt;
            return url::Url(*document->fileURL());
        },
        ui::box(fontPicker, true, 0.0), body_);
    auto* controlsPadding = new QVBoxLayout;
    controlsPadding->setContentsMargins(contentPadding, contentPadding, contentPadding, 0);
    controlsPadding->addWidget(coreControls_);
    stack->addLayout(controlsPadding);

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
    sectionList_ = new sections::SectionListView(std::move(bindings), body_);
    // The section editors show their live preview and design editor over the proof's values.
    sectionList_->setProofValues(sections::SectionEditorProofValues::ofProof(proofBinding));
    stack->addWidget(sectionList_, 1);
    // The rows may shrink to nothing: the window's minimum height is that of its compact layout,
    // so that rows coming back during a drag never make the window taller by themselves.
    if (auto* rows = sectionList_->findChild<QWidget*>(QStringLiteral("sectionList"))) {
        rows->parentWidget()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    }

    chooserPlace_ = makeChooserPlace(content);
    dropOverlay_ = new ui::DragDropOverlay(state_.isDraggedOver.binding(), content);
    dropOverlay_->setObjectName(QStringLiteral("dropOverlay"));
    connect(&state_.isDraggedOver, &ui::Observable::changed, this, [this] {
        dropOverlay_->setToolTip(state_.isDraggedOver.get() ? tr(dropOverlayToolTip) : QString());
    });
    content->installEventFilter(this);
    connect(&state_.showNewFileFontPicker, &ui::Observable::changed, this, &DocumentWindow::refreshChooser);
    refreshChooser();
}

// The chooser's place covers the content while it shows; the content takes no input meanwhile.
QWidget* DocumentWindow::makeChooserPlace(QWidget* content) {
    auto* place = new QFrame(content);
    place->setObjectName(QStringLiteral("newFileFontPicker"));
    place->setAccessibleName(tr("Choose a font to proof…"));
    place->setAutoFillBackground(true);
    place->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto proof = ui::FocusedValues::shared().valueIn(this, focused::proof);
    if (newFileFontPickerFactory() && proof) {
        if (QWidget* chooser = newFileFontPickerFactory()(*proof, state_.showNewFileFontPicker.binding())) {
            layout->addWidget(chooser);
            return place;
        }
    }
    // The chooser of the first fonts, reading the running companion plug-ins where the
    // application runs its main queue; the group used flies into the font picker button.
    NewFileFontPickerServices services;
    if (hasMainQueue()) {
        services.sources = NewFileFontPickerSources::ofManager(FontProjectManager::shared(), place);
        services.background = &ThreadPool::shared();
        services.mainQueue = &mainQueue();
    }
    QPointer<CoreControls> controls = coreControls_;
    services.flightTarget = [controls]() -> QWidget* { return controls ? controls->findChild<FontPickerButton*>() : nullptr; };
    const ui::Binding<Proof> proofBinding = proof ? *proof : ui::Binding<Proof>::constant(document_->proofData());
    layout->addWidget(new NewFileFontPicker(proofBinding, state_.showNewFileFontPicker.binding(), std::move(services), place));
    return place;
}

void DocumentWindow::refreshChooser() {
    if (!chooserPlace_ || !body_) return;
    const bool covered = state_.showNewFileFontPicker.get();
    body_->setEnabled(!covered);
    chooserPlace_->setGeometry(content_->rect());
    chooserPlace_->setVisible(covered);
    if (covered) {
        chooserPlace_->raise();
        if (auto* later = chooserPlace_->findChild<QPushButton*>(QStringLiteral("chooseLaterButton"))) later->setFocus();
    }
    if (dropOverlay_) dropOverlay_->raise();
}

void DocumentWindow::refreshEnvironment() {
    if (!document_ || !content_) return;
    const Proof& proof = document_->proofData();
    ui::Environment::set(content_, ui::keys::unitSettings, std::optional<UnitSettings>(proof.settings.units));
    ui::Environment::set(content_, ui::keys::documentFileURL, document_->fileURL());
    LabelContentSettings::FallbackStack labels;
    labels.proofSettings = proof.settings.labels.content;
    ui::Environment::set(content_, ui::keys::labelContentSettingsFallbackStack, labels);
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

bool DocumentWindow::triggerMenuShortcut(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(event.key())));
    QList<QAction*> pending = menuBar()->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (QMenu* menu = action->menu()) {
            pending += menu->actions();
            continue;
        }
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) != QKeySequence::ExactMatch) continue;
            if (!action->isEnabled()) return false;
            action->trigger();
            return true;
        }
    }
    return false;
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
        // The managers learn of the proof once the window is there; its fonts are read again once.
        shown_ = true;
        tracking_->registerWithManagers();
        tracking_->prepareFonts();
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
        QAction* action = recentMenu_->addAction(ui::literalMnemonicText(QString::fromStdString(file.filename().string())));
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
