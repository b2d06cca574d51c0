#include "app/content/ui/page_selection_editor.hpp"

#include <QComboBox>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

#include "app/controls/after.hpp"
#include "app/controls/animations.hpp"
#include "app/controls/environment.hpp"
#include "app/controls/environment_keys.hpp"
#include "app/controls/multiline_text_alignment.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/widget_bindings.hpp"

namespace kn::content {

namespace {


constexpr PageSelection::PageSelectionType pageSelectionModes[] = {PageSelection::PageSelectionType::singlePage, PageSelection::PageSelectionType::pageRange, PageSelection::PageSelectionType::allPages};

QVariantMap pageFieldValue(std::optional<int64_t> page, bool red) {
    return {{QStringLiteral("page"), page ? QVariant(qlonglong(*page)) : QVariant()}, {QStringLiteral("red"), red}};
}

}  // namespace

PageSelectionEditor::PageSelectionEditor(ui::Binding<PageSelection> pageSelection, std::optional<int64_t> documentPageCount,
                                         QWidget* parent)
    : QWidget(parent),
      pageSelection_(std::move(pageSelection)),
      documentPageCount_(documentPageCount),
      validation_(
          [this] {
              model_.validate(pageSelection_.get(), documentPageCount_);
              applyColors();
          },
          [this](Duration delay, std::function<void()> job) { ui::after(this, delay, std::move(job)); }) {
    setObjectName(QStringLiteral("pageSelectionEditor"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);

    modePicker_ = new QComboBox(this);
    modePicker_->setObjectName(QStringLiteral("pageSelectionModePicker"));
    modePicker_->setAccessibleName(tr("Page Selection"));
    for (PageSelection::PageSelectionType mode : pageSelectionModes) modePicker_->addItem(tr(pageSelectionModeName(mode).c_str()));
    modePicker_->setFixedHeight(32);
    connect(modePicker_, &QComboBox::activated, this, [this](int index) {
        PageSelection selection = pageSelection_.get();
        model_.switchMode(selection, pageSelectionModes[index], documentPageCount_);
        pageSelection_.set(selection);
        refresh();
    });
    row->addWidget(modePicker_);

    ui::Observable* source = pageSelection_.source();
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

    if (source) connect(source, &ui::Observable::changed, this, [this] { refresh(); });
    refresh();
}

PageSelectionEditor::~PageSelectionEditor() = default;

void PageSelectionEditor::setDocumentPageCount(std::optional<int64_t> count) {
    if (documentPageCount_ == count) return;
    documentPageCount_ = count;
    refresh();
}

void PageSelectionEditor::refresh() {
    const PageSelection selection = pageSelection_.get();
    const PageSelection::PageSelectionType mode = selection.type();
    {
        const QSignalBlocker blocker(modePicker_);
        modePicker_->setCurrentIndex(int(mode));
    }
    modePicker_->setProperty("knValue", modePicker_->currentText());
    transition(startField_, mode != PageSelection::PageSelectionType::allPages, startFieldOffset);
    transition(dash_, mode == PageSelection::PageSelectionType::pageRange, dashOffset);
    transition(endField_, mode == PageSelection::PageSelectionType::pageRange, endFieldOffset);
    endField_->setPlaceholderText(documentPageCount_ ? QLocale().toString(qlonglong(*documentPageCount_)) : tr("End"));
    if (!startField_->hasFocus()) startField_->refresh();
    if (!endField_->hasFocus()) endField_->refresh();
    applyColors();
    validation_.update(PageSelectionEditorModel::validityValues(selection, documentPageCount_));
}

bool PageSelectionEditor::isShown(const QWidget* part) { return part->property("knShown").toBool(); }

void PageSelectionEditor::transition(QWidget* part, bool show, int offset) {
    const QVariant shown = part->property("knShown");
    if (shown.isValid() && shown.toBool() == show) return;
    part->setProperty("knShown", show);
    // A new transition of the part ends the one still running.
    const int generation = ++transitionGenerations_[part];
    part->setGraphicsEffect(nullptr);
    const int duration = ui::Animations::duration(modeChangeMilliseconds);
    // The first showing, and every change while animations are off, is immediate.
    if (!shown.isValid() || duration == 0 || !isVisible()) {
        part->setVisible(show);
        return;
    }
    if (show) part->setVisible(true);
    layout()->invalidate();
    layout()->activate();
    part->setGraphicsEffect(new QGraphicsOpacityEffect(part));
    // Where the layout puts it; the frames draw it away from there and bring it back.
    const Transition plan{show, part->pos(), offset, std::max(1, duration / transitionFrameMilliseconds), generation};
    transitionFrame(part, plan, 0);
}

void PageSelectionEditor::transitionFrame(QPointer<QWidget> part, Transition plan, int frame) {
    if (!part || transitionGenerations_[part] != plan.generation) return;
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(double(frame) / plan.frames);
    const double presence = plan.show ? eased : 1 - eased;
    if (frame >= plan.frames) {
        part->setGraphicsEffect(nullptr);
        part->move(plan.rest);
        if (!plan.show) part->setVisible(false);
        return;
    }
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect())) fade->setOpacity(presence);
    part->move(plan.rest + QPoint(int(std::lround((1 - presence) * plan.offset)), 0));
    ui::after(this, std::chrono::milliseconds(transitionFrameMilliseconds), [this, part, plan, frame] { transitionFrame(part, plan, frame + 1); });
}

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
