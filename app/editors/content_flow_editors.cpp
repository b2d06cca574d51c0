#include "app/editors/content_flow_editors.hpp"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

using design_editor::ContentFlowContext;


QVBoxLayout* flowColumn(QWidget* stack, int spacing) {
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The unit word after a count: the plural except for a count of 1, always as wide as the plural.
class LimitUnitWord : public QLabel {
public:
    LimitUnitWord(ui::Binding<int64_t> count, bool lines, QWidget* parent)
        : QLabel(parent), count_(std::move(count)), lines_(lines) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAlignment(Qt::AlignCenter);
        ui::refreshOn(this, count_, [this] {
            setText(QString::fromStdString(design_editor::limitUnitWord(lines_, count_.get())));
        });
    }
    QSize sizeHint() const override {
        QSize size = QLabel::sizeHint();
        const QString plural = QString::fromStdString(design_editor::limitUnitWord(lines_, 2));
        size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(plural) + 2 * margin() + 1));
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    ui::Binding<int64_t> count_;
    bool lines_;
};

}  // namespace

QList<QAction*> addTwoLinePicker(QMenu* menu, const QList<TwoLinePickerEntry>& entries, int current,
                                 const std::function<void(int)>& chosen) {
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    QList<QAction*> actions;
    for (int index = 0; index < entries.size(); ++index) {
        const TwoLinePickerEntry& entry = entries[index];
        QWidgetAction* action = addTwoLineMenuEntry(menu, entry.icon, entry.title, entry.caption);
        action->setCheckable(true);
        action->setChecked(index == current);
        action->setActionGroup(group);
        QObject::connect(action, &QAction::triggered, menu, [chosen, index] {
            if (chosen) chosen(index);
        });
        actions << action;
    }
    return actions;
}

void fillRowWidth(DesignEditorRow* row, QWidget* stack) {
    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    if (!layout) return;
    layout->setStretchFactor(stack, 1);
    layout->setStretch(layout->count() - 1, 0);
}

void alignLabelWithFirstLine(DesignEditorRow* row, QWidget* firstLine) {
    row->layout()->setAlignment(row->label(), Qt::AlignTop);
    row->label()->setFixedHeight(std::max(row->label()->sizeHint().height(), firstLine->sizeHint().height()));
}

// --- Wrapped toggle.

WrappedToggle::WrappedToggle(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    box_ = new QCheckBox(this);
    box_->setAccessibleName(title);
    title_ = new QLabel(title, this);
    title_->setWordWrap(true);
    title_->setMinimumWidth(0);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    row->addWidget(box_, 0, Qt::AlignTop);
    row->addWidget(title_, 1, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centreBoxOnFirstLine();
}

void WrappedToggle::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) centreBoxOnFirstLine();
}

// The box is as tall as the title's first line, so that its indicator sits beside it.
void WrappedToggle::centreBoxOnFirstLine() {
    const int indicator = box_->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box_);
    box_->setFixedHeight(std::max(indicator, title_->fontMetrics().height()));
}

void WrappedToggle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && title_->geometry().contains(event->position().toPoint()) &&
        box_->isEnabled()) {
        box_->click();
    }
    QWidget::mouseReleaseEvent(event);
}

// --- Case.

ChangeCaseEditor::ChangeCaseEditor(ui::Binding<CaseTransformationOptions> value, const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Case"), tooltip, parent), value_(std::move(value)) {
    auto* stack = new QWidget(this);
    stack->setFont(controlFont());  // before the pop-up button is made
    auto* column = flowColumn(stack, 6);
    picker_ = new QComboBox(stack);
    picker_->setAccessibleName(tr("Case Change Type"));
    ui::accessibility::readAsDropDown(picker_);
    picker_->setToolTip(tooltip);
    for (const CaseTransformationType type : case_transformation_type::allCases()) {
        picker_->addItem(tr(case_transformation_type::displayName(type).data()), int(type));
        if (type == CaseTransformationType::unchanged) picker_->insertSeparator(picker_->count());
    }
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const auto type = CaseTransformationType(picker_->itemData(index).toInt());
        CaseTransformationOptions options = value_.get();
        if (options.type == type) return;
        options.type = type;
        value_.set(options);
    });
    column->addWidget(picker_, 0, Qt::AlignLeft);

    toggles_ = new QWidget(stack);
    auto* toggles = flowColumn(toggles_, 5);
    caseSensitiveForms_ = new QCheckBox(tr("Activate Case-Sensitive Forms"), toggles_);
    caseSensitiveForms_->setToolTip(
        tr("Whether to activate the OpenType \u201Ccase\u201D feature. If supported by a font, this feature may "
           "substitute glyphs with variants that look better in all-caps text. Example: parentheses and hyphens "
           "move up to better align with capitals."));
    capitalSpacing_ = new QCheckBox(tr("Activate Capital Spacing"), toggles_);
    capitalSpacing_->setToolTip(
        tr("Whether to activate the OpenType \u201Ccpsp\u201D feature. If supported by a font, this feature may "
           "reposition glyphs to look better in all-caps text (typically by adding space between glyphs)."));
    ui::bind(caseSensitiveForms_, value_.member(&CaseTransformationOptions::activateOTCaseSensitiveForms));
    ui::bind(capitalSpacing_, value_.member(&CaseTransformationOptions::activateOTCapitalSpacing));
    toggles->addWidget(caseSensitiveForms_);
    toggles->addWidget(capitalSpacing_);
    column->addWidget(toggles_);
    addControl(stack, Qt::AlignTop, true);
    alignLabelWithFirstLine(this, picker_);
    ui::refreshOn(this, value_, [this] { refresh(); });
}

void ChangeCaseEditor::refresh() {
    const CaseTransformationOptions options = value_.get();
    const int index = picker_->findData(int(options.type));
    if (picker_->currentIndex() != index) picker_->setCurrentIndex(index);
    // Leaving uppercase keeps both flags; they show again with it.
    toggles_->setVisible(case_transformation_type::isUppercase(options.type));
    QStringList titles;
    for (int i = 0; i < picker_->count(); ++i) {
        titles << (picker_->itemData(i).isValid() ? picker_->itemText(i) : QStringLiteral("-"));
    }
    picker_->setProperty("knValue", pickerValue(titles, index));
}

// --- Consistent ending.

ConsistentContentEndingEditor::ConsistentContentEndingEditor(ui::Binding<bool> value,
                                                             ui::Binding<ContentFlowContext> context,
                                                             Visibility visibility, QWidget* parent)
    : WrappedToggle(tr(design_editor::consistentEndingTitle), parent),
      value_(std::move(value)),
      context_(std::move(context)),
      visibility_(visibility) {
    box()->setObjectName(QStringLiteral("consistentEndingToggle"));
    connect(box(), &QCheckBox::clicked, this, [this](bool on) {
        if (value_.get() != on) value_.set(on);
    });
    refreshOnEach(this, {value_.source(), context_.source()}, [this] { refresh(); });
}

void ConsistentContentEndingEditor::refresh() {
    const ContentFlowContext context = context_.get();
    const bool forced = design_editor::endingSwitchIsForcedOn(context.*visibility_);
    box()->setChecked(forced || value_.get());
    box()->setEnabled(!forced);
    title()->setEnabled(!forced);
    setToolTip(QString::fromStdString(design_editor::consistentEndingHelp(context.arrangement)));
}

// --- Overflow.

ContentOverflowEditor::ContentOverflowEditor(ui::Binding<ContentOverflowOptions> value,
                                             ui::Binding<bool> consistentContentEnding,
                                             ui::Binding<ContentFlowContext> context, const QString& titleTooltip,
                                             QWidget* parent)
    : DesignEditorRow(tr("Overflow"), titleTooltip, parent), value_(std::move(value)), context_(std::move(context)) {
    auto* stack = new QWidget(this);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = flowColumn(stack, 6);
    column->setContentsMargins(0, 3, 0, 2);
    ending_ = new ConsistentContentEndingEditor(std::move(consistentContentEnding), context_,
                                                &ContentFlowContext::overflowEnding, stack);
    overflowColumns_ = new WrappedToggle(tr(design_editor::overflowColumnsTitle), stack);
    overflowColumns_->box()->setObjectName(QStringLiteral("overflowColumnsToggle"));
    overflowColumns_->setToolTip(tr(design_editor::overflowColumnsHelp));
    ui::bind(overflowColumns_->box(), value_.member(&ContentOverflowOptions::overflowToAdditionalPages));
    avoidSplitRows_ = new WrappedToggle(tr(design_editor::avoidSplitRowsTitle), stack);
    avoidSplitRows_->box()->setObjectName(QStringLiteral("avoidSplitRowsToggle"));
    avoidSplitRows_->setToolTip(tr(design_editor::avoidSplitRowsHelp));
    ui::bind(avoidSplitRows_->box(), value_.member(&ContentOverflowOptions::avoidSplittingAcrossPages));
    column->addWidget(ending_);
    column->addWidget(overflowColumns_);
    column->addWidget(avoidSplitRows_);
    addControl(stack, Qt::AlignTop, true);
    fillRowWidth(this, stack);
    layout()->setAlignment(label(), Qt::AlignTop);
    label()->setFixedHeight(std::max(label()->sizeHint().height(), overflowColumns_->box()->sizeHint().height() + 6));
    ui::refreshOn(this, context_, [this] { refresh(); });
}

void ContentOverflowEditor::refresh() {
    const ContentFlowContext context = context_.get();
    ending_->setVisible(design_editor::showsEndingSwitch(context.overflowEnding));
    overflowColumns_->setVisible(design_editor::showsOverflowColumns(context.arrangement));
    avoidSplitRows_->setVisible(design_editor::showsAvoidSplitRows(context.arrangement));
}

// --- Continuous content.

ContinuousContentEditor::ContinuousContentEditor(ui::Binding<bool> value, ui::Binding<ContentFlowContext> context,
                                                 std::function<void()> applyALineLimit, QWidget* parent)
    : DesignEditorRow(tr("Content"), QString(), parent), value_(std::move(value)), context_(std::move(context)) {
    auto* stack = new QWidget(this);
    stack->setFont(controlFont());  // before the pop-up button is made
    auto* column = flowColumn(stack, 5);
    picker_ = new QComboBox(stack);
    picker_->setAccessibleName(tr("Options"));
    ui::accessibility::readAsDropDown(picker_);
    picker_->addItem(QString(), false);
    picker_->addItem(QString(), true);
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const bool flows = index == 1;
        if (value_.get() != flows) value_.set(flows);
    });
    column->addWidget(picker_, 0, Qt::AlignLeft);

    hint_ = new QWidget(stack);
    auto* hint = new QHBoxLayout(hint_);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(5);
    auto* text = new QLabel(tr(design_editor::lineLimitHintText), hint_);
    text->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    QPalette faint = text->palette();
    QColor primary = faint.color(QPalette::WindowText);
    primary.setAlphaF(0.6f);
    faint.setColor(QPalette::WindowText, primary);
    text->setPalette(faint);
    apply_ = new QPushButton(tr("Apply"), hint_);
    ui::Environment::set(apply_, ui::keys::controlSize, ui::ControlSize::mini);
    apply_->setFont(ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::mini)));
    apply_->setObjectName(QStringLiteral("applyLineLimitButton"));
    connect(apply_, &QPushButton::clicked, this, [applyALineLimit = std::move(applyALineLimit)] {
        if (applyALineLimit) applyALineLimit();
    });
    hint->addWidget(text, 0, Qt::AlignVCenter);
    hint->addWidget(apply_, 0, Qt::AlignVCenter);
    hint->addStretch(1);
    hint_->setToolTip(tr(design_editor::lineLimitHintHelp));
    column->addWidget(hint_);
    addControl(stack, Qt::AlignTop, true);
    alignLabelWithFirstLine(this, picker_);
    refreshOnEach(this, {value_.source(), context_.source()}, [this] { refresh(); });
}

StyleArrangement ContinuousContentEditor::arrangement() const {
    return context_.get().arrangement.value_or(StyleArrangement::columns);
}

void ContinuousContentEditor::refresh() {
    const ContentFlowContext context = context_.get();
    const StyleArrangement arranged = context.arrangement.value_or(StyleArrangement::columns);
    const QString tooltip = QString::fromStdString(design_editor::continuousContentTooltip(arranged));
    ui::Environment::set(label(), ui::keys::inheritedTooltip, std::optional<QString>(tooltip));
    picker_->setToolTip(tooltip);
    picker_->setItemText(0, QString::fromStdString(design_editor::repeatsChoiceTitle(arranged)));
    picker_->setItemText(1, QString::fromStdString(design_editor::flowsChoiceTitle(arranged)));
    const bool flows = value_.get();
    if (picker_->currentIndex() != int(flows)) picker_->setCurrentIndex(int(flows));
    picker_->setProperty("knValue", pickerValue({picker_->itemText(0), picker_->itemText(1)}, int(flows)));
    hint_->setVisible(design_editor::showsLineLimitHint(flows, arranged, context.lineLimitIsActive));
}

// --- Limits.

LimitEditor::LimitEditor(ui::Binding<int64_t> count, bool lines, const QString& objectPrefix, const QString& name,
                         const QString& placeholder, const QString& tooltip,
                         std::function<QWidget*(QWidget* parent, bool shown)> modePart, QWidget* parent)
    : DesignEditorRow(name, tooltip, parent), objectPrefix_(objectPrefix) {
    stack_ = new QWidget(this);
    auto* column = flowColumn(stack_, 6);
    auto countPart = [=](ui::Binding<int64_t> value, QWidget* partParent) -> QWidget* {
        // The row's own field, or the hidden copy that keeps the row's height.
        const bool shown = !value.isReadOnly();
        auto* part = new QWidget(partParent);
        auto* row = new QHBoxLayout(part);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        // The field names its accessory after itself: the word inside keeps the row's name.
        ui::TextFieldAccessory unit{[value, lines, objectPrefix, shown](QWidget* accessoryParent, ui::ControlSize size) {
                                        auto* holder = new QWidget(accessoryParent);
                                        auto* inside = new QHBoxLayout(holder);
                                        inside->setContentsMargins(0, 0, 0, 0);
                                        auto* word = new LimitUnitWord(value, lines, holder);
                                        word->setFont(ui::font_style::font(ui::FontStyle::system,
                                                                           ui::control_size::systemFontSize(size)));
                                        if (shown) word->setObjectName(objectPrefix + QStringLiteral("Unit"));
                                        inside->addWidget(word);
                                        return holder;
                                    },
                                    false};
        auto* field = ui::PluvoTextField::numeric<int64_t>(
            value,
            {.title = name,
             .placeholder = placeholder,
             .arrowKeys = ui::ArrowKeyIncrements::standard(),
             .trailingAccessory = unit,
             .liveValidator = [](const int64_t& typed) -> std::optional<int64_t> { return std::max<int64_t>(typed, 1); }},
            part);
        field->setValidRange([] { return ui::NumberRange{1, std::nullopt}; });
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(62);
        field->setToolTip(tooltip);
        if (shown) field->setObjectName(objectPrefix + QStringLiteral("Field"));
        row->addWidget(field);
        if (modePart) {
            if (QWidget* mode = modePart(part, shown)) row->addWidget(mode);
        }
        row->addStretch(1);
        return part;
    };
    element_ = ui::PluvoToggleElement::make<int64_t>(
        std::move(count), 0, 1,
        {.showWhenToggleIs = true,
         .maintainEditorHeight = true,
         .style = ui::ToggleElementStyle::leadingSwitch,
         .alignment = Qt::AlignVCenter,
         .spaceBetween = QStringLiteral("\u2003")},
        ui::PluvoToggleElement::switchToggle(tr("Active")), countPart, stack_);
    element_->toggle()->setObjectName(objectPrefix + QStringLiteral("Active"));
    element_->toggle()->setProperty("knRole", QStringLiteral("checkbox"));
    ui::Environment::set(element_->toggle(), ui::keys::controlSize, ui::ControlSize::mini);
    column->addWidget(element_);
    addControl(stack_, Qt::AlignTop, true);
    fillRowWidth(this, stack_);
    alignLabelWithFirstLine(this, element_);
}

QAbstractButton* LimitEditor::toggle() const { return element_->toggle(); }

ui::StepperTextField* LimitEditor::field() const {
    return findChild<ui::StepperTextField*>(objectPrefix_ + QStringLiteral("Field"));
}

LineLimitEditor::LineLimitEditor(ui::Binding<LineLimitOptions> value, ui::Binding<bool> consistentContentEnding,
                                 ui::Binding<ContentFlowContext> context, const QString& name,
                                 const QString& placeholder, const QString& tooltip, QWidget* parent)
    : LimitEditor(value.member(&LineLimitOptions::quantity), true, QStringLiteral("lineLimit"), name, placeholder,
                  tooltip, [this](QWidget* partParent, bool shown) { return makeModePart(this, partParent, shown); },
                  parent),
      value_(std::move(value)),
      context_(std::move(context)) {
    ending_ = new ConsistentContentEndingEditor(std::move(consistentContentEnding), context_,
                                                &ContentFlowContext::lineLimitEnding, stack());
    ending_->setContentsMargins(1, 0, 0, 0);
    stack()->layout()->addWidget(ending_);
    refreshOnEach(this, {value_.source(), context_.source()}, [this] { refresh(); });
}

// The base builds the count part before this editor is made: the mode part touches the editor
// only from its menu and from refresh(), which run once it is.
QWidget* LineLimitEditor::makeModePart(LineLimitEditor* editor, QWidget* parent, bool shown) {
    auto* part = new QWidget(parent);
    auto* row = new QHBoxLayout(part);
    row->setContentsMargins(0, 0, 0, 0);
    auto* stopText = new QLabel(tr("then stop"), part);
    row->addWidget(stopText);
    if (!shown) return part;
    stopText->setObjectName(QStringLiteral("lineLimitStopText"));
    auto* menu = new ui::MenuButton(
        ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false,
        [editor](QMenu* open) {
            const LineLimitOptions options = editor->value_.get();
            const bool columns = editor->context_.get().arrangement == StyleArrangement::columns;
            QList<TwoLinePickerEntry> entries;
            for (const auto mode : {ContentLimit::Mode::absolute, ContentLimit::Mode::atATime}) {
                entries << TwoLinePickerEntry{
                    ui::Icons::icon(design_editor::lineLimitModeSymbol(mode)),
                    tr(design_editor::lineLimitModeTitle(mode).data()),
                    QString::fromStdString(
                        design_editor::lineLimitModeExplanation(columns, mode == ContentLimit::Mode::atATime))};
            }
            addTwoLinePicker(open, entries, int(options.mode), [editor](int index) {
                LineLimitOptions changed = editor->value_.get();
                if (changed.mode == ContentLimit::Mode(index)) return;
                changed.mode = ContentLimit::Mode(index);
                editor->value_.set(changed);
            });
        },
        part);
    menu->setObjectName(QStringLiteral("lineLimitModeMenu"));
    row->addWidget(menu);
    return part;
}

void LineLimitEditor::refresh() {
    const LineLimitOptions options = value_.get();
    const ContentFlowContext context = context_.get();
    const bool hasMenu = design_editor::lineLimitHasModeMenu(context.layout);
    if (auto* stopText = findChild<QLabel*>(QStringLiteral("lineLimitStopText"))) stopText->setVisible(!hasMenu);
    if (auto* menu = findChild<ui::MenuButton*>(QStringLiteral("lineLimitModeMenu"))) {
        menu->setVisible(hasMenu);
        menu->setLabel(tr(design_editor::lineLimitModeButtonTitle(options.mode).data()));
        menu->setAccessibleName(tr("Finish Content"));
        menu->setToolTip(QString::fromStdString(design_editor::lineLimitModeHelp(context.arrangement)));
        menu->setProperty("knValue", pickerValue({tr(design_editor::lineLimitModeTitle(ContentLimit::Mode::absolute).data()),
                                                  tr(design_editor::lineLimitModeTitle(ContentLimit::Mode::atATime).data())},
                                                 int(options.mode)));
    }
    ending_->setVisible(options.quantity > 0 && design_editor::showsEndingSwitch(context.lineLimitEnding));
}

PageLimitEditor::PageLimitEditor(ui::Binding<int64_t> value, const QString& name, const QString& placeholder,
                                 const QString& tooltip, QWidget* parent)
    : LimitEditor(std::move(value), false, QStringLiteral("pageLimit"), name, placeholder, tooltip, {}, parent) {}

}  // namespace kn
