#include "app/editors/design_editor.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

#include "app/controls/accessibility.hpp"
#include "app/controls/circle_icon_menu_button.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/section_editor_heading.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/editors/number_row_editors.hpp"
#include "app/editors/text_row_editors.hpp"
#include "app/editors/type_and_grid_rows.hpp"
#include "app/foundation/console.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/user_default.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

using Kind = DesignAttributeType;

QString kindKey(Kind kind) { return QString::fromUtf8(rawValue(kind).data(), qsizetype(rawValue(kind).size())); }
QString displayName(Kind kind) {
    const auto name = design_attribute_type::displayName(kind);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// An empty picture of 9 × 10 that keeps the titles of unchecked entries in line.
const QIcon& addMenuBlankIcon() {
    static const QIcon icon = [] {
        QPixmap blank(9, 10);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }();
    return icon;
}

bool showsGlyphSizingOptions() {
    return ui::UserDefault<bool>(DesignEditor::showGlyphSizingOptionsKey, false).get();
}

// The divider's line: one device line across the middle of the frame in the palette's mid colour
// at 0.7, drawn as the style draws a plain horizontal line but filled as a rectangle: the faint
// colour is blended in one span a row (a line of that colour would blend pixel by pixel), and no
// opacity effect draws it through an offscreen picture.
class DesignDividerLine : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QColor faint = palette().color(QPalette::Mid);
        faint.setAlphaF(float(faint.alphaF() * 0.7));
        const QRect area = frameRect();
        QPainter painter(this);
        painter.fillRect(QRect(area.x(), area.y() + area.height() / 2, area.width(), std::max(1, lineWidth())), faint);
    }
};

// A new row fades in (when animations are on).
void fadeIn(QWidget* row) {
    const int duration = ui::Animations::duration(250);
    if (duration <= 0) return;
    auto* effect = new QGraphicsOpacityEffect(row);
    effect->setOpacity(0);
    row->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", row);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QPropertyAnimation::finished, row, [row] { row->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The rows' controls in the Tab order as the rows are shown, top to bottom, after the add button:
// a row made later is otherwise at the end of the window's order.
void orderTabs(QWidget* addButton, const std::vector<QWidget*>& order) {
    QWidget* previous = addButton;
    for (QWidget* row : order) {
        for (QWidget* control : row->findChildren<QWidget*>()) {
            // A control of another window (a row's own popup) keeps that window's order.
            if (!(control->focusPolicy() & Qt::TabFocus) || control->window() != addButton->window()) continue;
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

}  // namespace

// --- Row frame.

DesignAttributeRow::DesignAttributeRow(DesignEditor* panel, DesignAttributeType kind, design_editor::RowSpec spec,
                                       QWidget* area)
    : QWidget(area), panel_(panel), kind_(kind), spec_(std::move(spec)) {
    setObjectName(QStringLiteral("designRow:") + kindKey(kind));
    setMinimumHeight(DesignEditor::minimumRowHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void DesignAttributeRow::setEditor(QWidget* editor) {
    editor_ = editor;
    layout()->addWidget(editor);
    if (auto* row = qobject_cast<DesignEditorRow*>(editor)) {
        row->label()->setObjectName(QStringLiteral("designLabel:") + kindKey(kind_));
    }
}

void DesignAttributeRow::setRemovable(bool removable) {
    // A row starts required, with no remove action; each refresh places every row again.
    if (removable == removable_) return;
    removable_ = removable;
    if (!removable) {
        ui::Environment::reset(this, ui::keys::removeAction);
        return;
    }
    QPointer<DesignEditor> panel(panel_);
    const Kind kind = kind_;
    ui::Environment::set(this, ui::keys::removeAction,
                         std::optional<ui::RemoveAction>(ui::RemoveAction{
                             tr("Remove %1").arg(displayName(kind)), [panel, kind] {
                                 if (panel) panel->removeAttribute(kind);
                             }}));
}

void DesignAttributeRow::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    panel_->fillContextMenu(menu, kind_, removable_);
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

// --- Panel.

DesignEditor::DesignEditor(DesignEditorInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("designEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 8);
    header->addWidget(new ui::SectionEditorHeading(tr("Design"), this));
    header->addStretch(1);
    addMenu_ = new ui::CircleIconMenuButton(
        tr("Add a Design Attribute"),
        [this](QMenu* menu) {
            for (const auto& entry : addMenuEntries()) {
                const QIcon icon = entry.isHeld ? ui::Icons::icon(ui::Icons::Asset::menuCheckmark) : addMenuBlankIcon();
                // "&" is no mnemonic here ("Header & Labels").
                QAction* action =
                    menu->addAction(icon, QString::fromStdString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
                action->setEnabled(entry.canChoose);
                // Checkable, so that a screen reader says which attributes the section has.
                action->setCheckable(true);
                action->setChecked(entry.isHeld);
                connect(action, &QAction::triggered, this,
                        [this, kind = entry.kind, held = entry.isHeld] { toggleAttribute(kind, held); });
            }
        },
        QIcon(), true, ui::circleButtonBackground(ui::UIGeneration::classic), 5, this);
    addMenu_->setSymbol(QStringLiteral("plus"));
    addMenu_->setObjectName(QStringLiteral("addAttributeMenu"));
    addMenu_->setAccessibleName(tr("Add a Design Attribute"));
    addMenu_->setToolTip(tr("Add another design attribute\u2026"));
    header->addWidget(addMenu_);
    outer->addLayout(header);

    auto* area = area_ = new QWidget(this);
    ui::Environment::set(area, ui::keys::controlSize, ui::ControlSize::small);
    ui::Environment::set(area, ui::keys::pluvoFormLabelWidth, formLabelWidth);
    rows_ = new QVBoxLayout(area);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(rowSpacing);
    outer->addWidget(area);

    emptyHint_ = new QWidget(area);
    emptyHint_->setObjectName(QStringLiteral("designEmptyHint"));
    auto* hint = new QHBoxLayout(emptyHint_);
    // The arrow points up at the add button's middle.
    hint->setContentsMargins(0, 0, int(addMenu_->buttonSize().width() / 2 - 7.5), 0);
    hint->setSpacing(5);
    hint->addStretch(1);
    auto* hintText = new QLabel(tr("Add a design attribute"), emptyHint_);
    auto* arrow = new QLabel(emptyHint_);
    QColor faint = palette().color(QPalette::PlaceholderText);
    faint.setAlphaF(float(faint.alphaF() * 0.65));
    QPalette hintPalette = hintText->palette();
    hintPalette.setColor(QPalette::WindowText, faint);
    hintText->setPalette(hintPalette);
    arrow->setPixmap(ui::Icons::pixmap("arrow.turn.right.up", faint, 18, devicePixelRatioF()));
    arrow->setContentsMargins(0, 0, 0, 3);
    hint->addWidget(hintText, 0, Qt::AlignBottom);
    hint->addWidget(arrow, 0, Qt::AlignBottom);
    rows_->addWidget(emptyHint_);

    divider_ = new QWidget(area);
    divider_->setObjectName(QStringLiteral("designDivider"));
    auto* dividerLayout = new QHBoxLayout(divider_);
    dividerLayout->setContentsMargins(40, 2, 40, 2);
    auto* line = new DesignDividerLine(divider_);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    dividerLayout->addWidget(line);
    rows_->addWidget(divider_);

    refreshOnEach(this, {inputs_.section.source(), inputs_.preferredUnits.source()}, [this] { refresh(); });
}

void DesignEditor::edit(const std::function<void(ProofSection&)>& change) {
    auto current = inputs_.section.get();
    if (!current) return;
    design_editor::applyEdit(*current, change);
    inputs_.section.set(current);
}

void DesignEditor::toggleAttribute(DesignAttributeType kind, bool isPresent) {
    const UnitSettings units = inputs_.preferredUnits.get();
    edit([&](ProofSection& section) { design_editor::toggleAttribute(section, kind, isPresent, units); });
    if (isPresent) {
        announceRemoval(kind);
        return;
    }
    // The keyboard goes on in the row just added, once the menu has closed, and a screen reader
    // says that it came (it hears the new field's text before its focus, and then reads no label).
    QPointer<DesignEditor> self(this);
    const QString added = tr("%1 added").arg(displayName(kind));
    QTimer::singleShot(0, this, [self, kind, added] {
        if (!self) return;
        DesignAttributeRow* row = self->row(kind);
        if (!row) return;
        for (QWidget* control : row->findChildren<QWidget*>()) {
            if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(self->window())) {
                control->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        ui::accessibility::announce(self, added);
    });
}


void DesignEditor::removeAttribute(DesignAttributeType kind) {
    console::printLine(design_editor::removingLine(kind));
    // The keyboard in the row that goes stays in the panel, on the add button.
    DesignAttributeRow* removed = row(kind);
    QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = removed && focus && removed->isAncestorOf(focus);
    edit([kind](ProofSection& section) { design_editor::removeAttribute(section, kind); });
    if (hadFocus && addMenu_) addMenu_->setFocus(Qt::OtherFocusReason);
    announceRemoval(kind);
}

void DesignEditor::announceRemoval(DesignAttributeType kind) {
    // Said once the keyboard has settled (the menu that removed it has closed): no focus moves
    // to tell it.
    QPointer<DesignEditor> self(this);
    const QString text = tr("%1 removed").arg(displayName(kind));
    QTimer::singleShot(0, this, [self, text, kind] {
        if (self && !self->row(kind)) ui::accessibility::announce(self, text);
    });
}

void DesignEditor::cleanUpAttributes() {
    const UnitSettings units = inputs_.preferredUnits.get();
    edit([&units](ProofSection& section) { section.design.cleanUpAttributes(section.layout(), units); });
}

void DesignEditor::applyALineLimit() { edit([](ProofSection& section) { design_editor::applyALineLimit(section); }); }

std::vector<design_editor::AddMenuEntry> DesignEditor::addMenuEntries() const {
    const auto current = section();
    if (!current) return {};
    return design_editor::addMenuEntries(*current, showsGlyphSizingOptions());
}

void DesignEditor::fillContextMenu(QMenu* menu, DesignAttributeType kind, bool removable) {
    if (!removable) return;
    QPointer<DesignEditor> self(this);
    QAction* remove = menu->addAction(ui::Icons::icon("xmark.circle"), tr("Remove"));
    remove->setProperty("destructive", true);
    connect(remove, &QAction::triggered, this, [self, kind] {
        if (self) self->removeAttribute(kind);
    });
    const auto current = section();
    if (current && current->design.canCleanUpAttributes(current->layout(), inputs_.preferredUnits.get())) {
        menu->addSeparator();
        QWidgetAction* cleanUp =
            addTwoLineMenuEntry(menu, ui::Icons::icon(design_editor::cleanUpSymbol), tr(design_editor::cleanUpTitle),
                                tr(design_editor::cleanUpCaption));
        connect(cleanUp, &QAction::triggered, this, [self] {
            if (self) self->cleanUpAttributes();
        });
    }
}

DesignAttributeRow* DesignEditor::row(DesignAttributeType kind) const {
    const auto found = rowWidgets_.find(kind);
    return found == rowWidgets_.end() ? nullptr : found->second;
}

std::vector<DesignAttributeType> DesignEditor::rowKinds() const {
    std::vector<DesignAttributeType> kinds;
    for (int i = 0; i < rows_->count(); ++i) {
        if (auto* row = qobject_cast<DesignAttributeRow*>(rows_->itemAt(i)->widget())) kinds.push_back(row->kind());
    }
    return kinds;
}

QWidget* DesignEditor::makeEditor(DesignAttributeType kind, const design_editor::RowSpec& spec, QWidget* parent) {
    const QString label = QString::fromStdString(spec.label);
    const QString help = QString::fromStdString(spec.help);
    auto sectionBinding = inputs_.section;
    switch (spec.editor) {
    case design_editor::EditorKind::toggleSwitch: {
        auto* editor = new DesignAttrEditorSwitch(
            label, kind == Kind::kerning ? attributeBinding<Kind::kerning>() : attributeBinding<Kind::hyphenation>(),
            help, parent);
        editor->toggle()->setObjectName(kindKey(kind) + QStringLiteral("Switch"));
        return editor;
    }
    case design_editor::EditorKind::avoidHeader: {
        ui::Binding<bool> headerIsVisible(
            [sectionBinding] {
                const auto current = sectionBinding.get();
                return current ? current->design.headerLabels().header : true;
            },
            nullptr, sectionBinding.source());
        auto* editor = new AvoidHeaderEditor(attributeBinding<Kind::avoidHeader>(), headerIsVisible, help, parent);
        editor->picker()->setObjectName(QStringLiteral("avoidHeaderPicker"));
        editor->note()->setObjectName(QStringLiteral("avoidHeaderNote"));
        return editor;
    }
    case design_editor::EditorKind::styleArrangement: {
        auto* editor = new StyleArrangementEditor(attributeBinding<Kind::styleArrangement>(), help, parent);
        editor->picker()->setObjectName(QStringLiteral("styleArrangementPicker"));
        return editor;
    }
    case design_editor::EditorKind::textAlign: {
        auto* editor = new TextAlignEditor(attributeBinding<Kind::textAlign>(), help, parent);
        editor->segments()->setObjectName(QStringLiteral("textAlignPicker"));
        return editor;
    }
    case design_editor::EditorKind::writingDirection: {
        auto* editor = new WritingDirectionEditor(attributeBinding<Kind::gridWritingDirection>(), false, parent);
        editor->menu()->setObjectName(QStringLiteral("writingDirectionMenu"));
        return editor;
    }
    case design_editor::EditorKind::changeCase:
    case design_editor::EditorKind::contentOverflow:
    case design_editor::EditorKind::continuousContent:
    case design_editor::EditorKind::lineLimit:
    case design_editor::EditorKind::pageLimit:
    case design_editor::EditorKind::headerLabels:
    case design_editor::EditorKind::language:
    case design_editor::EditorKind::slantedGlyphs:
        return makeTextRowEditor(*this, spec, parent);
    case design_editor::EditorKind::columnQuantity:
    case design_editor::EditorKind::rowQuantity:
    case design_editor::EditorKind::rowSpacing:
    case design_editor::EditorKind::columnWidths:
    case design_editor::EditorKind::columnGutters:
    case design_editor::EditorKind::fontSize:
    case design_editor::EditorKind::gridFontSize:
    case design_editor::EditorKind::gridGutters:
    case design_editor::EditorKind::lineHeight:
    case design_editor::EditorKind::imageMargin:
    case design_editor::EditorKind::opacity:
        return makeNumberRowEditor(*this, spec, parent);
    case design_editor::EditorKind::openType:
    case design_editor::EditorKind::tracking:
    case design_editor::EditorKind::yPosition:
    case design_editor::EditorKind::glyphOverlays:
    case design_editor::EditorKind::glyphInfoLabels:
    case design_editor::EditorKind::glyphSizing:
    case design_editor::EditorKind::gridColumnQuantity:
    case design_editor::EditorKind::gridRowQuantity:
    case design_editor::EditorKind::gridLineAlign:
        return makeTypeAndGridRowEditor(*this, spec, parent);
    case design_editor::EditorKind::placeholder: {
        auto units = inputs_.preferredUnits;
        ui::Binding<QString> text(
            [sectionBinding, units, kind] {
                const auto current = sectionBinding.get();
                return current ? QString::fromStdString(design_editor::valueText(kind, *current, units.get()))
                               : QString();
            },
            nullptr, sectionBinding.source());
        return new PlaceholderAttributeEditor(label, text, help, parent);
    }
    case design_editor::EditorKind::none:
        break;
    }
    return nullptr;
}

void DesignEditor::refresh() {
    const auto current = section();
    if (!current) return;
    const auto lists = design_editor::rowLists(*current);
    emptyHint_->setVisible(lists.isEmpty);

    // The rows in their order, made for kinds that have none (or whose editor changed).
    std::vector<QWidget*> order;
    std::map<Kind, DesignAttributeRow*> kept;
    auto place = [&](Kind kind, bool removable) {
        const auto spec = design_editor::rowSpec(kind, *current);
        DesignAttributeRow* row = this->row(kind);
        if (row && (row->spec().editor != spec.editor || row->spec().label != spec.label)) row = nullptr;
        const bool isNew = row == nullptr;
        if (isNew) {
            row = new DesignAttributeRow(this, kind, spec, area_);
            row->setEditor(makeEditor(kind, spec, row));
        }
        row->setRemovable(removable);
        kept[kind] = row;
        order.push_back(row);
        if (isNew) fadeIn(row);
    };
    for (const Kind kind : lists.required) place(kind, false);
    divider_->setVisible(!lists.optional.empty());
    if (!lists.optional.empty()) order.push_back(divider_);
    for (const Kind kind : lists.optional) place(kind, true);

    for (auto& [kind, row] : rowWidgets_) {
        const auto found = kept.find(kind);
        if (found != kept.end() && found->second == row) continue;
        rows_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rowWidgets_ = std::move(kept);

    // Puts each widget at its place after the hint, moving only what is out of place.
    int index = 1;
    for (QWidget* widget : order) {
        QLayoutItem* item = rows_->itemAt(index);
        if (!item || item->widget() != widget) {
            rows_->removeWidget(widget);
            rows_->insertWidget(index, widget);
        }
        // A row made before the panel is first shown is not hidden and shows with it: showing it
        // here would lay it out once at its first size and again at its own.
        if (widget->isHidden()) widget->show();
        ++index;
    }
    orderTabs(addMenu_, order);

    QVariantList items;
    for (const auto& entry : design_editor::addMenuEntries(*current, showsGlyphSizingOptions())) {
        items << QVariantMap{{QStringLiteral("text"), QString::fromStdString(entry.title)},
                             {QStringLiteral("checked"), entry.isHeld},
                             {QStringLiteral("enabled"), entry.canChoose}};
    }
    addMenu_->setProperty("knValue",
                          QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("current"), QVariant()}});
}

}  // namespace kn
