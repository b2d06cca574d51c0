/*
 * Lays out a mode picker and two page fields in one row over a bound PageSelection. An edit takes
 * one path: copy the selection out of the binding, let model_ change the copy, write it back, call
 * refresh(). A change signalled by the binding's source ends in the same refresh(), which derives
 * the widgets anew from the binding and model_. The red marks take a slower path: refresh() hands
 * the current values to validation_, whose callback updates the flags in model_ and repaints the
 * fields.
 */
#include "app/content/ui/page_selection_editor.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>

#include "app/controls/accessibility.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/multiline_text_alignment.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::content {

namespace {


// The order ties three places together: the picker's items are added in it, an activated index is
// looked up in it, and refresh() selects int(mode). So an entry's position must equal its
// enumerator's number; pageRange at index 1 needs int(pageRange) to be 1.
constexpr PageSelection::PageSelectionType pageSelectionModes[] = {PageSelection::PageSelectionType::singlePage, PageSelection::PageSelectionType::pageRange, PageSelection::PageSelectionType::allPages};

// The state a page field publishes as its knValue. Without a page the key stays in the map and
// holds an invalid QVariant, so an empty field differs from one showing a number.
QVariantMap pageFieldValue(std::optional<int64_t> page, bool red) {
    return {{QStringLiteral("page"), page ? QVariant(qlonglong(*page)) : QVariant()}, {QStringLiteral("red"), red}};
}

}  // namespace

// The callbacks from makeValidation() use the two fields, which are still null while the
// initializers run. The values reach validation_ first through the refresh() that ends the body,
// when the widgets exist.
PageSelectionEditor::PageSelectionEditor(ui::Binding<PageSelection> pageSelection, std::optional<int64_t> documentPageCount,
                                         QWidget* parent)
    : QWidget(parent),
      pageSelection_(std::move(pageSelection)),
      documentPageCount_(documentPageCount),
      validation_(makeValidation()) {
    setObjectName(QStringLiteral("pageSelectionEditor"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);

    modePicker_ = new QComboBox(this);
    modePicker_->setObjectName(QStringLiteral("pageSelectionModePicker"));
    modePicker_->setAccessibleName(tr("Page Selection"));
    ui::accessibility::readAsDropDown(modePicker_);
    for (PageSelection::PageSelectionType mode : pageSelectionModes) modePicker_->addItem(tr(pageSelectionModeName(mode).c_str()));
    modePicker_->setFixedHeight(32);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex(), so the
    // selection made by refresh() does not come back as a change of mode.
    connect(modePicker_, &QComboBox::activated, this, [this](int index) {
        PageSelection selection = pageSelection_.get();
        model_.switchMode(selection, pageSelectionModes[index], documentPageCount_);
        pageSelection_.set(selection);
        refresh();
    });
    row->addWidget(modePicker_);

    ui::Observable* source = pageSelection_.source();
    // The selection is read from the binding at each edit instead of being captured, so an edit
    // starts from what is stored now, including changes made elsewhere since the last one.
    ui::Binding<std::optional<int64_t>> start(
        [this] { return model_.startPage(pageSelection_.get()); },
        [this](const std::optional<int64_t>& value) {
            PageSelection selection = pageSelection_.get();
            model_.setStartPage(selection, value);
            pageSelection_.set(selection);
            refresh();
        },
        source);
    ui::Binding<std::optional<int64_t>> end(
        [this] { return model_.endPage(pageSelection_.get()); },
        [this](const std::optional<int64_t>& value) {
            PageSelection selection = pageSelection_.get();
            model_.setEndPage(selection, value);
            pageSelection_.set(selection);
            refresh();
        },
        source);

    startField_ = ui::PluvoTextField::optionalNumber<int64_t>(
        start, {.title = tr("Start Page"), .placeholder = QStringLiteral("1"), .arrowKeys = ui::ArrowKeyIncrements::standard(),
                .minimum = 1},
        this);
    startField_->setObjectName(QStringLiteral("startPageField"));
    startField_->setAccessibleName(tr("Start Page"));
    ui::Environment::set<ui::MultilineTextAlignment>(startField_, ui::keys::multilineTextAlignment,
                                                     ui::MultilineTextAlignment::trailing);
    // The field reads the alignment when it applies its environment; later ones keep it.
    startField_->setAlignment(ui::multiline_text_alignment::horizontalAlignment(ui::MultilineTextAlignment::trailing,
                                                                                layoutDirection()) |
                              Qt::AlignVCenter);
    startField_->setMaximumWidth(44);

    dash_ = new QLabel(QStringLiteral("\u2013"), this);
    dash_->setObjectName(QStringLiteral("pageRangeDash"));
    dash_->setContentsMargins(-4, 0, -4, 0);

    endField_ = ui::PluvoTextField::optionalNumber<int64_t>(
        end, {.title = tr("End Page"), .arrowKeys = ui::ArrowKeyIncrements::standard(), .minimum = 1}, this);
    endField_->setObjectName(QStringLiteral("endPageField"));
    endField_->setAccessibleName(tr("End Page"));
    endField_->setMaximumWidth(44);

    auto* fields = new QHBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(startField_);
    fields->addWidget(dash_);
    fields->addWidget(endField_);
    row->addLayout(fields);
    row->addStretch(1);
    setFixedHeight(32);

    // A binding may have no source. The edit lambdas above call refresh() themselves, so the row
    // follows its own edits even then.
    if (source) connect(source, &ui::Observable::changed, this, [this] { refresh(); });
    refresh();
}

PageSelectionEditor::~PageSelectionEditor() = default;

// The check takes no values along: it reads the binding and the page count when it runs, so it
// judges what is stored at that moment.
std::unique_ptr<PageRangeValidation> PageSelectionEditor::makeValidation() {
    return std::make_unique<PageRangeValidation>(
        [this] {
            model_.validate(pageSelection_.get(), documentPageCount_);
            applyColors();
        },
        [this](Duration delay, std::function<void()> job) { ui::after(this, delay, std::move(job)); });
}

// Replacing the model also resets its range flags, so the refresh() below already paints without
// the old red marks instead of waiting for the next check.
void PageSelectionEditor::forgetRememberedPages() {
    model_ = PageSelectionEditorModel{};
    // A wait still running belongs to the pages forgotten; the values are checked anew.
    validation_ = makeValidation();
    refresh();
}

// A count arriving later, say 12 after none, turns the end field's placeholder from "End" into
// "12" and gives the range check its new bound. An equal count does nothing.
void PageSelectionEditor::setDocumentPageCount(std::optional<int64_t> count) {
    if (documentPageCount_ == count) return;
    documentPageCount_ = count;
    refresh();
}

// A single page shows the start field alone, a page range all three parts, and all pages none of
// them.
void PageSelectionEditor::refresh() {
    const PageSelection selection = pageSelection_.get();
    const PageSelection::PageSelectionType mode = selection.type();
    {
        const QSignalBlocker blocker(modePicker_);
        modePicker_->setCurrentIndex(int(mode));
    }
    modePicker_->setProperty("knValue", modePicker_->currentText());
    showPart(startField_, mode != PageSelection::PageSelectionType::allPages, startFieldOffset);
    showPart(dash_, mode == PageSelection::PageSelectionType::pageRange, dashOffset);
    showPart(endField_, mode == PageSelection::PageSelectionType::pageRange, endFieldOffset);
    endField_->setPlaceholderText(documentPageCount_ ? QLocale().toString(qlonglong(*documentPageCount_)) : tr("End"));
    // A field with the focus is left alone, so that text being typed is not replaced under the
    // cursor.
    if (!startField_->hasFocus()) startField_->refresh();
    if (!endField_->hasFocus()) endField_->refresh();
    applyColors();
    validation_->update(PageSelectionEditorModel::validityValues(selection, documentPageCount_));
}

void PageSelectionEditor::showPart(QWidget* part, bool show, int offset) {
    // Nothing to see while the editor itself is hidden (also before it is first shown).
    ui::setVisibleAnimated(part, show, ui::Transition::fadeMove(QPointF(offset, 0)), isVisible() ? modeChangeMilliseconds : 0);
}

// The flags date from the last check while the pages are read now. Between an edit and its check,
// knValue can therefore pair the new page with the earlier colour.
void PageSelectionEditor::applyColors() {
    const PageSelection selection = pageSelection_.get();
    auto paint = [this](ui::StepperTextField* field, bool red) {
        QPalette colors;  // every other role inherited, also across appearance changes
        if (red) colors.setColor(QPalette::Text, ui::NamedColors::color(ui::NamedColor::redText, this));
        field->setPalette(colors);
    };
    paint(startField_, !model_.startPageIsWithinDocRange);
    paint(endField_, !model_.endPageIsWithinDocRange);
    startField_->setProperty("knValue", pageFieldValue(model_.startPage(selection), !model_.startPageIsWithinDocRange));
    endField_->setProperty("knValue", pageFieldValue(model_.endPage(selection), !model_.endPageIsWithinDocRange));
}

}  // namespace kn::content
