// The gallery's "Toggles and sliders" section. Every control edits a state of its own, shown in a
// label named after the control with "Value" (its knValue is the bound value).
#include "app/gallery/gallery_section.hpp"
#include "app/gallery/toggles_sliders_gallery.hpp"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>

#include "app/controls/adaptive_scroll_view.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/controls/preset_slider.hpp"
#include "app/controls/resize_handle.hpp"
#include "app/controls/single_selection_list.hpp"
#include "app/controls/vertical_slider.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

namespace {

// Fills one form with six groups of rows: toggled editors, preset sliders, vertical sliders, a
// resizable area, an adaptive scroll view and a selection list. Apart from the scroll view, the
// controls edit states parented to the section, and a value label turns the state into a knValue
// and a text whenever it changes. The scroll view has no state; its label is rebuilt from the
// metrics it reports. The resize group also does work after building, placing marker widgets on
// the first show, when positions are known. The public builder calls the groups in the order in
// which their rows appear.
const QString togglesEmSpace = QString::fromUtf8(kn::string::emSpace.data(), qsizetype(kn::string::emSpace.size()));

// Where int64_t is long, returning the value directly would be ambiguous between QVariant's
// constructors, so the type is named.
QVariant togglesVariant(int64_t value) { return QVariant::fromValue<qlonglong>(value); }
QVariant togglesVariant(int value) { return value; }
QVariant togglesVariant(double value) { return value; }
QVariant togglesVariant(const QString& value) { return value; }
template <class T>
QVariant togglesVariant(const std::optional<T>& value) {
    return value ? togglesVariant(*value) : QVariant::fromValue(nullptr);
}
// A variant holding a null pointer counts as null, so an empty optional reads "none". Whole
// doubles lose their fraction: 50.0 is shown as "50".
QString togglesText(const QVariant& value) { return value.isNull() ? QStringLiteral("none") : value.toString(); }

// The label "<name>Value" that shows a state.
template <class T>
QLabel* togglesValueLabel(const QString& control, State<T>* state, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(control + QStringLiteral("Value"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(36);
    refreshOn(label, state, [label, state] {
        // Converted once and used for both the property and the text, so the two can't disagree.
        const QVariant value = togglesVariant(state->get());
        label->setProperty("knValue", value);
        label->setText(togglesText(value));
    });
    return label;
}

// Installs the layout on the widget, which must not have one yet. The margins are zero so that the
// row's content lines up with the form's other fields.
QHBoxLayout* togglesRow(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// Builds three rows in which a toggle shows or hides an editor. showWhenToggleIs gives the
// direction: false for the two "Auto" boxes, whose editor shows while the box is off, and true for
// the switch.
void buildToggleRows(QFormLayout* form, QWidget* section) {
    // Returns a factory and not a widget, because the toggle element supplies the binding and the
    // parent. The inner closure copies name and title, since the references it gets them from end
    // when the outer call returns.
    const auto integerField = [](const QString& name, const QString& title) {
        return [name, title](Binding<int64_t> value, QWidget* parent) -> QWidget* {
            auto* field = PluvoTextField::numeric<int64_t>(std::move(value), {.title = title, .arrowKeys = ArrowKeyIncrements::standard()},
                                                           parent);
            field->setObjectName(name);
            field->setFixedWidth(56);
            return field;
        };
    };

    // Rows: automatic ("Auto" on) while 0; 4 when first revealed.
    auto* rowQuantity = new State<int64_t>(0, section);
    auto* rows = new QWidget(section);
    auto* rowsLayout = togglesRow(rows);
    auto* rowElement = PluvoToggleElement::make<int64_t>(
        rowQuantity->binding(), 0, 4,
        {.showWhenToggleIs = false, .maintainEditorHeight = true, .style = ToggleElementStyle::trailingCheckbox,
         .alignment = Qt::AlignVCenter, .spaceBetween = togglesEmSpace},
        PluvoToggleElement::titledToggle(QStringLiteral("Auto")), integerField(QStringLiteral("rowQuantityField"), QStringLiteral("Rows")),
        rows);
    rowElement->setObjectName(QStringLiteral("rowQuantity"));
    // The toggle is made inside the element, so it is named from here. The screenshot test clicks
    // it under this name.
    rowElement->toggle()->setObjectName(QStringLiteral("rowQuantityAuto"));
    rowsLayout->addWidget(rowElement, 1);
    rowsLayout->addWidget(togglesValueLabel(QStringLiteral("rowQuantity"), rowQuantity, rows));
    form->addRow(QStringLiteral("Rows:"), rows);

    // A switch in front: the editor shows while the switch is on.
    auto* switchQuantity = new State<int64_t>(3, section);
    auto* switched = new QWidget(section);
    auto* switchedLayout = togglesRow(switched);
    auto* switchElement = PluvoToggleElement::make<int64_t>(
        switchQuantity->binding(), 0, 8,
        {.showWhenToggleIs = true, .maintainEditorHeight = true, .style = ToggleElementStyle::leadingSwitch,
         .alignment = Qt::AlignVCenter, .spaceBetween = togglesEmSpace},
        PluvoToggleElement::switchToggle(QStringLiteral("Columns")),
        integerField(QStringLiteral("switchQuantityField"), QStringLiteral("Columns")), switched);
    switchElement->setObjectName(QStringLiteral("switchQuantity"));
    switchElement->toggle()->setObjectName(QStringLiteral("switchQuantitySwitch"));
    switchedLayout->addWidget(switchElement, 1);
    switchedLayout->addWidget(togglesValueLabel(QStringLiteral("switchQuantity"), switchQuantity, switched));
    form->addRow(QStringLiteral("Columns:"), switched);

    // An optional position whose first value comes from another field.
    auto* position = new State<std::optional<double>>(std::nullopt, section);
    // Passed to the element as a binding and not as the number 144, so that a proposal edited in
    // the field further along the row can be taken up when the position is revealed.
    auto* fallback = new State<double>(144, section);
    auto* positioned = new QWidget(section);
    auto* positionedLayout = togglesRow(positioned);
    auto* positionElement = PluvoToggleElementOptional::make<double>(
        position->binding(), std::nullopt, fallback->binding(),
        {.showWhenToggleIs = false, .maintainEditorHeight = true, .spaceBetween = togglesEmSpace}, QStringLiteral("Auto"),
        [](Binding<double> value, QWidget* parent) -> QWidget* {
            auto* field = PluvoTextField::numeric<double>(std::move(value), {.title = QStringLiteral("Vertical Position"),
                                                                             .arrowKeys = ArrowKeyIncrements::standard(),
                                                                             .trailingAccessory = textAccessory(QStringLiteral("pt"))},
                                                          parent);
            field->setObjectName(QStringLiteral("verticalPositionField"));
            field->setFixedWidth(72);
            return field;
        },
        positioned);
    positionElement->setObjectName(QStringLiteral("verticalPosition"));
    positionElement->toggle()->setObjectName(QStringLiteral("verticalPositionAuto"));
    auto* fallbackField = PluvoTextField::numeric<double>(fallback->binding(), {.title = QStringLiteral("Proposed Position")}, positioned);
    fallbackField->setObjectName(QStringLiteral("verticalPositionFallback"));
    fallbackField->setToolTip(QStringLiteral("Proposed Position"));
    fallbackField->setFixedWidth(56);
    positionedLayout->addWidget(positionElement, 1);
    positionedLayout->addWidget(new QLabel(QStringLiteral("Proposed:"), positioned));
    positionedLayout->addWidget(fallbackField);
    // Shows the position and not the proposal, so it reads "none" while the position is automatic.
    positionedLayout->addWidget(togglesValueLabel(QStringLiteral("verticalPosition"), position, positioned));
    form->addRow(QStringLiteral("Position:"), positioned);
}

void buildPresetSliderRows(QFormLayout* form, QWidget* section) {
    // Builds one complete row per call. It captures by reference, which holds because it is used
    // only inside this function; the closures that outlive the call get the state and slider
    // pointers by value.
    const auto add = [&](const QString& title, const QString& name, std::vector<int> presets, int initial, bool caption) {
        auto* state = new State<int>(initial, section);
        auto* row = new QWidget(section);
        auto* layout = togglesRow(row);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* slider = new PresetSlider(state->binding(), std::move(presets), row);
        slider->setObjectName(name);
        slider->setAccessibleName(title);
        slider->setMinimumWidth(180);
        if (caption) {
            // The caption needs the slider, so it is made second, but it enters the column first
            // and therefore stands above the slider.
            auto* label = new PresetSliderCaption(slider, [](int value) { return QString::number(value); }, row);
            // A fixed name, unlike the others in this row. It stays unique because just one of the
            // calls below asks for a caption.
            label->setObjectName(QStringLiteral("rowSpacingCaption"));
            column->addWidget(label);
        }
        column->addWidget(slider);
        layout->addLayout(column, 1);
        // Aligned to the bottom so that the value stands beside the slider and not beside the
        // caption above it.
        layout->addWidget(togglesValueLabel(name, state, row), 0, Qt::AlignBottom);
        form->addRow(title + QLatin1Char(':'), row);
    };
    // Both start values, 40 here and 1 below, are among their presets. The second list has growing
    // gaps of 1, 2 and 4, so equal distances along its slider can't mean equal differences in
    // value.
    add(QStringLiteral("Row Spacing"), QStringLiteral("rowSpacingSlider"), {20, 30, 40, 50, 60, 70, 80}, 40, true);
    add(QStringLiteral("Uneven"), QStringLiteral("unevenSlider"), {1, 2, 4, 8}, 1, false);
}

// The size matters to buildResizeRows. For a 4 by 4 rectangle QRect::center() lies one pixel right
// of and below the top left corner, and the placement there subtracts exactly that pixel; another
// size needs another offset.
QWidget* togglesMarker(const QString& name, QWidget* parent) {
    auto* marker = new QWidget(parent);
    marker->setObjectName(name);
    marker->setFixedSize(4, 4);
    return marker;
}

// Puts the sliders between two small markers, so that the space they take has a widget at its
// upper and its lower edge.
void buildVerticalSliderRows(QFormLayout* form, QWidget* section) {
    auto* block = new QWidget(section);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(togglesMarker(QStringLiteral("sliderTopMarker"), block), 0, Qt::AlignLeft);
    auto* sliders = new QHBoxLayout;
    sliders->setSpacing(18);
    // One row of the table below; an empty step means that none is given to the slider.
    struct Entry {
        const char* name;
        const char* title;
        VerticalSlider::Range range;
        std::optional<double> step;
        double initial;
    };
    // The three ranges cover different cases. The first goes from 0 to 100 in steps of 1; in the
    // second neither the start 5 nor the end 10 is a multiple of the step 4; the third has no
    // length, so a position can't be found by dividing by its extent.
    for (const Entry& entry : {Entry{"rowAlignmentSlider", "Row Alignment", {0, 100}, 1.0, 50},
                               Entry{"steppedSlider", "Stepped", {0, 10}, 4.0, 5},
                               Entry{"flatSlider", "Flat", {5, 5}, std::nullopt, 5}}) {
        const QString name = QString::fromLatin1(entry.name);
        auto* state = new State<double>(entry.initial, section);
        auto* slider = new VerticalSlider(state->binding(), entry.range, entry.step, false, {}, block);
        slider->setObjectName(name);
        slider->setAccessibleName(QString::fromLatin1(entry.title));
        slider->setToolTip(QString::fromLatin1(entry.title));
        // Set on the slider itself, so it has a size of its own whatever is chosen for the gallery
        // around it.
        Environment::set(slider, keys::controlSize, ControlSize::small);
        slider->setFrameSize({30, 120});
        auto* pair = new QVBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(slider, 0, Qt::AlignHCenter);
        auto* value = togglesValueLabel(name, state, block);
        value->setAlignment(Qt::AlignHCenter);
        pair->addWidget(value, 0, Qt::AlignHCenter);
        sliders->addLayout(pair);
    }
    // Takes up the spare width, which keeps the sliders together at the left with their spacing of
    // 18.
    sliders->addStretch(1);
    column->addLayout(sliders);
    column->addWidget(togglesMarker(QStringLiteral("sliderBottomMarker"), block), 0, Qt::AlignLeft);
    form->addRow(QStringLiteral("Alignment:"), block);
}

// The scroll area's content or the window that holds the section: where markers may lie beyond
// the section itself.
QWidget* togglesMarkerHost(QWidget* section) {
    QWidget* host = section;
    // A scroll area's content has the viewport as parent and the scroll area as grandparent, and
    // that is the pattern tested. The nearest scroll area ends the walk; without one it climbs to
    // the widget that has no parent.
    while (QWidget* parent = host->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) return host;
        host = parent;
    }
    return host;
}

void buildResizeRows(QFormLayout* form, QWidget* section) {
    auto* height = new State<double>(150, section);
    auto* ends = new State<int>(0, section);
    auto* block = new QWidget(section);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* area = new QFrame(block);
    area->setObjectName(QStringLiteral("resizeArea"));
    area->setFrameShape(QFrame::StyledPanel);
    area->setMinimumWidth(180);
    auto* areaText = new QLabel(QStringLiteral("Live preview"), area);
    areaText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(area))->addWidget(areaText);
    // The handle does not touch the area: it writes the state, and this applies it. The cast drops
    // fractions, so 150.7 gives a height of 150 while the value label still shows the fraction.
    refreshOn(area, height, [area, height] { area->setFixedHeight(int(height->get())); });
    // The height may run from 100 to 280 and starts at 150. The callback raises a counter of its
    // own, so finished drags show even when the height ends where it began.
    auto* handle = new ResizeHandle(height->binding(), 100, 280, [ends] { ends->set(ends->get() + 1); }, 7, block);
    handle->setObjectName(QStringLiteral("resizeHandle"));
    handle->setAccessibleName(QStringLiteral("Resize"));
    handle->setToolTip(QStringLiteral("Drag to resize"));
    column->addWidget(area);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* values = new QHBoxLayout;
    values->addWidget(togglesValueLabel(QStringLiteral("resizeArea"), height, block));
    values->addSpacing(8);
    values->addWidget(new QLabel(QStringLiteral("Drags ended:"), block));
    auto* endCount = togglesValueLabel(QStringLiteral("resizeEnd"), ends, block);
    // Replaces the name "resizeEndValue" that togglesValueLabel has just given, so the label is
    // found under this one instead.
    endCount->setObjectName(QStringLiteral("resizeEndCount"));
    values->addWidget(endCount);
    values->addStretch(1);
    column->addLayout(values);
    form->addRow(QStringLiteral("Resize:"), block);

    // Markers at fixed distances from the handle's centre, placed once the gallery is laid out.
    struct Marker {
        const char* name;
        int dy;
    };
    // Captures both pointers by value, because it runs after this function has returned.
    auto place = [section, handle] {
        QWidget* host = togglesMarkerHost(section);
        // mapTo needs the host to be an ancestor of the handle, which holds because the host is
        // reached by climbing from the section.
        const QPoint centre = handle->mapTo(host, handle->rect().center());
        // From the start height of 150 the offsets lead to 156, 200, 550 and 30. The first two lie
        // within the handle's 100 to 280, the last two beyond its ends.
        for (const Marker& marker : {Marker{"resizeMarkerNear", 6}, Marker{"resizeMarkerDown", 50},
                                     Marker{"resizeMarkerFar", 400}, Marker{"resizeMarkerUp", -120}}) {
            const QString name = QString::fromLatin1(marker.name);
            // An existing marker is moved and not made again, so the names stay unique within the
            // host.
            QWidget* widget = host->findChild<QWidget*>(name);
            if (!widget) widget = togglesMarker(name, host);
            // The marker's centre (as QRect::center() gives it) at the offset from the handle's centre.
            widget->move(centre + QPoint(-1, marker.dy - 1));
            // A child created after its parent became visible stays hidden until it is shown.
            // raise() then puts it above the siblings it overlaps.
            widget->show();
            widget->raise();
            // A marker past the lower edge would be cut off, so the host grows to contain it.
            // bottom() is the last row inside the rectangle, hence the 1: with bottom at 603 the
            // host needs a height of 604.
            if (widget->geometry().bottom() >= host->height()) host->setMinimumHeight(widget->geometry().bottom() + 1);
        }
    };
    // Once, on the first show, after the layouts have run.
    struct Placer : QObject {
        // Empty once the markers are placed, which is how the filter knows that its work is done.
        std::function<void()> fn;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && fn) {
                // The Show event arrives before the positions are final, so the work is put off.
                // Several shows may queue it more than once; the inner test lets just the first
                // one place the markers.
                later(this, [this] {
                    if (fn) fn();
                    // Cleared after the call has returned, since clearing it earlier would destroy
                    // the closure while it runs.
                    fn = nullptr;
                });
            }
            // The filter only watches; false lets the event go on to the handle.
            return false;
        }
    };
    auto* placer = new Placer;
    // As a child of the handle it lives as long as the widget it watches, so the handle pointer
    // inside fn stays valid.
    placer->setParent(handle);
    placer->fn = place;
    handle->installEventFilter(placer);
}

void buildScrollRows(QFormLayout* form, QWidget* section) {
    auto* block = new QWidget(section);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto* picker = new QComboBox(block);
    picker->setObjectName(QStringLiteral("adaptiveContentHeight"));
    picker->setAccessibleName(QStringLiteral("Content Height"));
    picker->addItems({QStringLiteral("300"), QStringLiteral("1200"), QStringLiteral("screen")});
    auto* content = new QLabel(QStringLiteral("Proof settings"), block);
    content->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    // Matches the picker's first entry, because the handler below runs on a change and not for the
    // initial choice.
    content->setFixedHeight(300);
    auto* view = new AdaptiveScrollView(true, true, content, block);
    view->setObjectName(QStringLiteral("adaptiveScroll"));
    auto* value = new QLabel(block);
    value->setObjectName(QStringLiteral("adaptiveScrollValue"));
    const auto show = [view, value] {
        const AdaptiveScrollMetrics& m = view->metrics();
        // A height that isn't known yet becomes null, which knValue keeps as null and the text
        // shows as "none".
        const auto number = [](std::optional<double> v) { return v ? QVariant(*v) : QVariant::fromValue(nullptr); };
        value->setProperty("knValue", QVariantMap{{QStringLiteral("screenHeight"), number(m.screenHeight)},
                                                  {QStringLiteral("maxHeight"), number(m.maxHeight())},
                                                  {QStringLiteral("frameHeight"), number(m.frameHeight())},
                                                  {QStringLiteral("fits"), m.contentFits()}});
        value->setText(QStringLiteral("screen %1, maximum %2, frame %3, %4")
                           .arg(togglesText(number(m.screenHeight)), togglesText(number(m.maxHeight())),
                                togglesText(number(m.frameHeight())), m.contentFits() ? QStringLiteral("fits") : QStringLiteral("scrolls")));
    };
    QObject::connect(view, &AdaptiveScrollView::metricsChanged, value, show);
    QObject::connect(picker, &QComboBox::currentIndexChanged, view, [view, content, picker] {
        const QString choice = picker->currentText();
        // Read before the content changes, so the "screen" choice uses the limit in force at that
        // moment, or 300 while there is none. The other entries are numbers and are parsed as they
        // stand.
        const auto maximum = view->metrics().maxHeight();
        content->setFixedHeight(choice == QStringLiteral("screen") ? int(maximum.value_or(300)) : choice.toInt());
        // Tells the view to take up the new content height. The value label is not updated here
        // but through metricsChanged.
        view->refreshContent();
    });
    // Fills the label for the first time; a signal sent before the connection above was made would
    // have been missed.
    show();
    column->addWidget(picker, 0, Qt::AlignLeft);
    column->addWidget(view);
    column->addWidget(value);
    form->addRow(QStringLiteral("Scroll view:"), block);
}

void buildListRows(QFormLayout* form, QWidget* section) {
    auto* family = new State<QString>(QStringLiteral("Alpha"), section);
    auto* row = new QWidget(section);
    auto* layout = togglesRow(row);
    auto* list = SingleSelectionList::make<QString>(family->binding(), {{QStringLiteral("Alpha"), QStringLiteral("Alpha")},
                                                                        {QStringLiteral("Beta"), QStringLiteral("Beta")},
                                                                        {QStringLiteral("Gamma"), QStringLiteral("Gamma")}},
                                                    row);
    list->setObjectName(QStringLiteral("fontFamilyList"));
    list->setAccessibleName(QStringLiteral("Font Families"));
    // Room for exactly three rows, both frame edges and 2 pixels to spare: with rows of 17 and a
    // frame of 1 that is 51 + 2 + 2 = 55. The list must be filled first, as an empty one reports
    // -1 for row 0.
    list->setFixedHeight(list->sizeHintForRow(0) * 3 + 2 * list->frameWidth() + 2);
    layout->addWidget(list, 1);
    layout->addWidget(togglesValueLabel(QStringLiteral("fontFamilyList"), family, row), 0, Qt::AlignTop);
    form->addRow(QStringLiteral("Families:"), row);
}

// Names a function that is defined further down, outside the unnamed namespace, so that the
// screenshot test can build the same section without a gallery window.
const kn::knui::GallerySection togglesAndSlidersSection{"Toggles and sliders", 300, buildTogglesAndSlidersSection};

}  // namespace

// Expects a widget without a layout, since the form is installed on it here; call it once per
// widget. The groups share the form and add their rows at its end, so the order of the calls is
// the order on screen.
void buildTogglesAndSlidersSection(QWidget* section) {
    auto* form = new QFormLayout(section);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight);
    buildToggleRows(form, section);
    buildPresetSliderRows(form, section);
    buildVerticalSliderRows(form, section);
    buildResizeRows(form, section);
    buildScrollRows(form, section);
    buildListRows(form, section);
}

}  // namespace kn::ui
