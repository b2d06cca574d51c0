/*
 * Shows the section's linked document as a file button with extra menu entries, and below it a
 * notice while the file awaits permission. Every edit reads the content through the binding,
 * changes a copy and writes it back; the binding's change signal then leads to refresh, which
 * updates the button text and the notice. Allowing a file, and reopening the section editor, also
 * use actions and locations found in the widget's environment, each of which may be absent.
 */
#include "app/content/ui/document_content_editor.hpp"

#include <QMenu>
#include <QVBoxLayout>

#include "app/content/document_content.hpp"
#include "app/content/document_editor_model.hpp"
#include "app/content/text_input_editor_model.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/notice.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/design/content_kinds.hpp"
#include "app/editors/content_flow_editors.hpp"
#include "app/proof/linked_file_permissions.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::content {


DocumentContentEditor::DocumentContentEditor(ui::Binding<ContentContainer> sectionContent, LayoutType layout,
                                             QWidget* parent)
    : QWidget(parent), content_(std::move(sectionContent)), layout_(layout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Narrows the content binding to the document's location. The lambdas hold their own copy of
    // the binding, so they do not depend on this widget.
    ui::Binding<std::optional<url::Url>> file(
        [content = content_] { return content.get().recipe.documentFileURL(); },
        [content = content_](const std::optional<url::Url>& location) {
            // Location and permission are set on one copy, so the section gets both in a single
            // write and does not pass through a state where the chosen file awaits permission.
            ContentContainer edited = content.get();
            edited.recipe.setDocumentFileURL(location);
            edited.recipe.allowDocumentFile();  // chosen here
            content.set(edited);
        },
        content_.source());
    button_ = new ui::PluvoFileButton(
        file, DocumentContent::supportedFileTypes(), tr(document_editor::customCTA), tr(document_editor::replaceCTA),
        tr(document_editor::message), true, true, false, [this] { reopenSectionEditor(); },
        [this](QMenu* menu) { addMenuItems(menu); }, this);
    button_->setObjectName(QStringLiteral("documentFileButton"));
    button_->setAccessibleName(tr("Text Document"));
    ui::Environment::set(button_, ui::keys::controlSize, ui::ControlSize::large);
    column->addWidget(button_);

    permission_ = new ui::Notice(QString(), ui::NoticeOptions{.color = ui::StandardColor::orange}, this);
    permission_->setObjectName(QStringLiteral("documentPermissionNotice"));
    permission_->label()->setWordWrap(true);
    QPushButton* allow = permission_->setTrailingButton(tr(document_editor::allowButtonTitle));
    allow->setObjectName(QStringLiteral("allowDocumentButton"));
    connect(allow, &QPushButton::clicked, this, [this] { allowFile(); });
    column->addSpacing(6);
    column->addWidget(permission_);

    // Registered last, because refresh uses both the button and the notice.
    ui::refreshOn(this, content_, [this] { refresh(); });
}

void DocumentContentEditor::refresh() {
    // The driver reads the button's text: the file's name, else the call to action.
    button_->setProperty("text", button_->shownName());
    const ContentContainer content = content_.get();
    const auto* document = content.recipe.document();
    // False when the content has no document, which hides the notice.
    const bool waiting = document && document->awaitsPermission();
    if (waiting) {
        // Read only once the document is known to be waiting, as the file is dereferenced without
        // a check. The notice names the file without its folder.
        const QString name = QString::fromStdString(document->file->url.filename().string());
        const QString text = tr(document_editor::permissionNotice).arg(name);
        permission_->label()->setText(text);
        permission_->setAccessibleName(text);
        permission_->setProperty("text", text);
    }
    permission_->setVisible(waiting);
}

void DocumentContentEditor::allowFile() {
    // The copy is kept in a local because the document pointer below points into it.
    const ContentContainer content = content_.get();
    const auto* document = content.recipe.document();
    // The content may have changed since the notice was last drawn, so the state is checked again
    // on the click.
    if (!document || !document->awaitsPermission()) return;
    const url::Url file = document->file->url;
    // The permission is remembered per proof file, so this step is skipped when the environment
    // has no location for the proof.
    if (const auto proofFile = ui::Environment::get(this, ui::keys::documentFileURL)) {
        linked_file_permissions::remember(*proofFile, file);
    }
    // Every section of the proof that names the file; without a proof at hand, this one.
    if (const auto action = ui::Environment::get(this, ui::keys::allowLinkedDocumentAction)) (*action)(file);
    // Read afresh, since the action may already have allowed the file in this section. In that
    // case the document no longer waits and there is no second write.
    ContentContainer edited = content_.get();
    if (const auto* still = edited.recipe.document(); still && still->awaitsPermission()) {
        edited.recipe.allowDocumentFile();
        content_.set(edited);
    }
}

namespace {

QString textInputName() {
    const std::string_view name = content_kind::displayName(ContentKind::textInput);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

}  // namespace

void DocumentContentEditor::addMenuItems(QMenu* menu) {
    // Tracks whether an entry has been added, so that separators appear between groups and after
    // the last one, but not in a menu left empty.
    bool added = false;
    if (document_editor::showsInterpretationSection(layout_)) {
        using namespace text_input_editor;
        ui::addMenuSectionHeader(menu, tr(document_editor::interpretationPickerTitle));
        QList<TwoLinePickerEntry> entries;
        // The order sets the picker's indices: text is 0 and glyphSet is 1, as the selection and
        // the callback below assume.
        for (auto interpretation : {StringInterpretation::text, StringInterpretation::glyphSet}) {
            entries << TwoLinePickerEntry{
                ui::Icons::icon(interpretation == StringInterpretation::glyphSet ? "custom.rectangle.grid.3x1.fill"
                                                                                 : "text.alignleft"),
                tr(interpretationTitle(interpretation).c_str()), tr(interpretationDescription(interpretation).c_str())};
        }
        // Content without an interpretation is shown as text.
        const auto current = content_.get().recipe.interpretation().value_or(StringInterpretation::text);
        addTwoLinePicker(menu, entries, current == StringInterpretation::glyphSet ? 1 : 0, [content = content_](int index) {
            // The content is fetched when an entry is picked, not when the menu is built, so
            // changes made in between are kept.
            ContentContainer edited = content.get();
            chooseInterpretation(edited, index == 1 ? StringInterpretation::glyphSet : StringInterpretation::text);
            content.set(edited);
        });
        added = true;
    }
    if (document_editor::showsCopySection(content_.get())) {
        if (added) menu->addSeparator();
        QAction* copy = menu->addAction(ui::Icons::icon("character.cursor.ibeam"),
                                        tr("Copy Content to %1")
                                            .arg(textInputName()));
        copy->setObjectName(QStringLiteral("copyContentToTextInput"));
        // The menu is the connection's context, so the connection ends with it, and the captured
        // binding makes the handler independent of this editor.
        connect(copy, &QAction::triggered, menu, [content = content_] {
            ContentContainer edited = content.get();
            edited.copyContentToTextInput();
            // Skips the write when the copy changed nothing, so the section's listeners are not
            // woken for equal content.
            if (!(edited == content.get())) content.set(edited);
        });
        added = true;
    }
    if (added) menu->addSeparator();
}

void DocumentContentEditor::reopenSectionEditor() {
    // Does nothing when the environment offers no such action.
    if (const auto reopen = ui::Environment::get(this, ui::keys::reopenSectionEditorAction)) (*reopen)();
}

}  // namespace kn::content
