#include "app/shell/document_window.hpp"

#include <QVBoxLayout>

#include "app/controls/box.hpp"
#include "app/controls/drag_drop_overlay.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/fontlists/font_picker_button.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/proof_export.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_tracking.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

// The window's content: the core controls and the section list, with the drop overlay over them.
namespace kn::shell {

namespace {

// The label size of the font picker button's face.
constexpr double fontPickerLabelFontSize = 12;
// The width of the form labels of the settings and editors in the window.
constexpr double windowFormLabelWidth = 69;
constexpr const char* dropOverlayToolTip = "Drop font files to add them to this proof.";

}  // namespace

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

void DocumentWindow::refreshEnvironment() {
    if (!document_ || !content_) return;
    const Proof& proof = document_->proofData();
    ui::Environment::set(content_, ui::keys::unitSettings, std::optional<UnitSettings>(proof.settings.units));
    ui::Environment::set(content_, ui::keys::documentFileURL, document_->fileURL());
    LabelContentSettings::FallbackStack labels;
    labels.proofSettings = proof.settings.labels.content;
    ui::Environment::set(content_, ui::keys::labelContentSettingsFallbackStack, labels);
}

}  // namespace kn::shell
