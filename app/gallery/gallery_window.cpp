/*
 * Builds the gallery window and keeps its samples in step with the controls beside them. The
 * constructor creates the built-in sections, then the registered ones, and only then runs the two
 * refresh methods, which rely on widgets that the make methods store in members. The chosen
 * control size lives in the window's environment: the picker writes it there, and refreshSize
 * reads it back into labels, picker and samples. Value labels carry their data twice, as readable
 * text and as the knValue property. The static value methods compute that data without a window.
 */
#include "app/gallery/gallery_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controls/adaptive_opacity.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/popover_header.hpp"
#include "app/controls/system_ui.hpp"
#include "app/gallery/gallery_section.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/user_default.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

// A namespace-scope object, so the name is registered during static initialisation. The files are
// stored before the window is created, because its constructor runs the section builders, which
// may ask for galleryFiles().
const kn::knui::WindowRegistrar galleryRegistrar{"gallery", [](const kn::knui::OpenRequest& request) {
                                                     kn::knui::setGalleryFiles(request.files);
                                                     kn::knui::OpenedWindow opened{new GalleryWindow};
                                                     opened.desktop = [] { return handedToDesktop(); };
                                                     return opened;
                                                 }};

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Only the first character changes: "sortUp" becomes "SortUp", ready to follow a prefix in an
// object name. Empty text is returned as it is.
QString upperCamel(std::string_view name) {
    QString text = qs(name);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Four significant digits without trailing zeros: 0.5 stays "0.5" and 0.123456 becomes "0.1235".
// Only the text is rounded; knValue keeps the full value.
QString number(double value) { return QString::number(value, 'g', 4); }

// A label that shows a value and carries it as knValue.
QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QGroupBox* section(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    return box;
}

QCheckBox* checkBox(const QString& name, const QString& title, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setAccessibleName(title);
    return box;
}

// Draws the icon font's two arrows, or says that the font is missing.
class IconFontSample : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {48, 20}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const double size = control_size::systemFontSize(ControlSize::regular);
        double x = 2;
        for (char32_t glyph : {Icons::sortUpArrow, Icons::sortDownArrow}) {
            // The value that drawGlyph returns serves as the advance. If it were 12 for the first
            // arrow, the second would start at 2 + 12 + 6 = 20.
            x += Icons::drawGlyph(painter, glyph, QPointF(x, height() - 5), size) + 6;
        }
    }
};

// A small swatch and the colour's name, drawn in the colour.
QLabel* colorLabel(NamedColor color, QWidget* parent) {
    auto* label = new QLabel(qs(NamedColors::name(color)), parent);
    label->setObjectName(QStringLiteral("color") + upperCamel(NamedColors::name(color)));
    // QLabel paints its text in the WindowText role, so changing that role in a copy of the
    // palette colours this label and leaves its neighbours alone.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(color, parent));
    label->setPalette(palette);
    return label;
}

}  // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("gallery"));
    setWindowTitle(QStringLiteral("Control Gallery"));
    // Closing the window deletes it, so a gallery that may be closed has to be created with new,
    // and pointers to it end with the close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(12);
    right->setSpacing(12);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Each section goes to the shorter column, so that the gallery grows evenly on both sides.
    int leftHeight = 0;
    int rightHeight = 0;
    // Heights are size hints plus the spacing of 12, since nothing is laid out yet. A tie goes
    // left. Boxes with hints of 100, 80 and 50 go left (total 112), right (92) and right again
    // (154).
    const auto place = [&](QWidget* box) {
        const int height = box->sizeHint().height() + left->spacing();
        if (leftHeight <= rightHeight) {
            // The make methods parent their boxes to the window; adding a box to a column moves it
            // to content, the widget whose layout holds the columns.
            left->addWidget(box);
            leftHeight += height;
        } else {
            right->addWidget(box);
            rightHeight += height;
        }
    };
    // The braced list runs the five make methods from left to right before the first box is
    // placed. Its order also decides which column a section lands in.
    for (QWidget* box : {makeSizeSection(), makeIconSection(), makeOpacitySection(), makeDefaultsSection(), makePopoverSection()})
        place(box);
    for (const auto& entry : kn::knui::GallerySection::all()) {
        auto* box = section(QString::fromStdString(entry.title), content);
        // The builder runs before place, which reads the size hint; a box that is still empty
        // would count as too short and unbalance the columns.
        entry.builder(box);
        place(box);
    }
    left->addStretch(1);
    right->addStretch(1);

    // Set after content has its layout: a scroll area does not show a widget whose layout is added
    // later.
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    resize(900, 700);

    // Catches size changes that reach the environment without going through setControlSize. The
    // delivered value is ignored, because refreshSize reads the size itself.
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { refreshSize(); });
    // The make methods leave the metrics, fonts and opacity labels empty, and these calls fill
    // them for the first time. They must follow all the make methods, since both use member
    // widgets without a null check.
    refreshSize();
    refreshOpacity();
}

ControlSize GalleryWindow::controlSize() const { return Environment::get(this, keys::controlSize); }

// Refreshes directly as well as through the observer, so the labels are current on return however
// the environment notifies. A second run of refreshSize just writes the same values again.
void GalleryWindow::setControlSize(ControlSize size) {
    Environment::set(this, keys::controlSize, size);
    refreshSize();
}

QWidget* GalleryWindow::makeSizeSection() {
    auto* box = section(QStringLiteral("Control Size"), this);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    sizePicker_ = new QComboBox(box);
    sizePicker_->setObjectName(QStringLiteral("controlSizePicker"));
    sizePicker_->setAccessibleName(QStringLiteral("Control Size"));
    for (ControlSize size : control_size::allCases) sizePicker_->addItem(qs(control_size::displayName(size)));
    // Chosen before the signal is connected, so this starting index does not write a size into the
    // environment. The constructor's refreshSize then moves the picker to the size in force.
    sizePicker_->setCurrentIndex(2);
    connect(sizePicker_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The items were added in the order of allCases, so the index selects the size directly. A
        // combo box reports -1 when it has no current item, hence the lower bound.
        if (index >= 0 && index < int(control_size::allCases.size())) setControlSize(control_size::allCases[size_t(index)]);
    });
    form->addRow(QStringLiteral("Control Size:"), sizePicker_);

    metrics_ = valueLabel(QStringLiteral("metricsValue"), box);
    metrics_->setWordWrap(false);
    form->addRow(QStringLiteral("Metrics:"), metrics_);
    fonts_ = valueLabel(QStringLiteral("fontsValue"), box);
    fonts_->setWordWrap(false);
    form->addRow(QStringLiteral("Fonts:"), fonts_);

    // Controls drawn at the chosen size.
    sizeSample_ = new QWidget(box);
    // refreshSize finds the sample controls as descendants of sizeSample_, so a control added to
    // this row gets the chosen font and height as well.
    auto* row = new QHBoxLayout(sizeSample_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(sizeSample_);
    field->setObjectName(QStringLiteral("sampleField"));
    field->setPlaceholderText(QStringLiteral("Sample"));
    field->setAccessibleName(QStringLiteral("Sample"));
    auto* button = new QPushButton(QStringLiteral("Button"), sizeSample_);
    button->setObjectName(QStringLiteral("sampleButton"));
    row->addWidget(field, 1);
    row->addWidget(button);
    form->addRow(QStringLiteral("Sample:"), sizeSample_);
    return box;
}

QWidget* GalleryWindow::makeOpacitySection() {
    auto* box = section(QStringLiteral("Adaptive Opacity"), this);
    auto* layout = new QVBoxLayout(box);
    auto* switches = new QHBoxLayout;
    sampleEnabled_ = checkBox(QStringLiteral("sampleEnabled"), QStringLiteral("Enabled"), box);
    // Ticked before the toggled signals are connected below; otherwise refreshOpacity would run
    // while the opacity labels are still null.
    sampleEnabled_->setChecked(true);
    darkScheme_ = checkBox(QStringLiteral("darkScheme"), QStringLiteral("Dark Scheme"), box);
    increasedContrast_ = checkBox(QStringLiteral("increasedContrast"), QStringLiteral("Increased Contrast"), box);
    switches->addWidget(sampleEnabled_);
    switches->addWidget(darkScheme_);
    switches->addWidget(increasedContrast_);
    switches->addStretch(1);
    layout->addLayout(switches);

    // A field with a leading and a trailing accessory, in the chosen state.
    opacitySample_ = new QFrame(box);
    opacitySample_->setObjectName(QStringLiteral("opacitySample"));
    // A child widget lets its parent's background through unless it fills its own; without this
    // the dark Window colour from refreshOpacity would not show.
    opacitySample_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(opacitySample_);
    row->setContentsMargins(8, 4, 8, 4);
    leadingAccessory_ = new QLabel(QStringLiteral("Width"), opacitySample_);
    leadingAccessory_->setObjectName(QStringLiteral("leadingAccessory"));
    auto* field = new QLineEdit(QStringLiteral("120"), opacitySample_);
    field->setObjectName(QStringLiteral("opacityField"));
    field->setAccessibleName(QStringLiteral("Width"));
    trailingAccessory_ = new QLabel(QStringLiteral("pt"), opacitySample_);
    trailingAccessory_->setObjectName(QStringLiteral("trailingAccessory"));
    row->addWidget(leadingAccessory_);
    row->addWidget(field, 1);
    row->addWidget(trailingAccessory_);
    applyAdaptiveOpacity(leadingAccessory_, AdaptiveOpacity::leadingAccessory());
    applyAdaptiveOpacity(trailingAccessory_, AdaptiveOpacity::trailingAccessory());
    layout->addWidget(opacitySample_);

    auto* values = new QFormLayout;
    leadingOpacity_ = valueLabel(QStringLiteral("leadingAccessoryOpacity"), box);
    trailingOpacity_ = valueLabel(QStringLiteral("trailingAccessoryOpacity"), box);
    values->addRow(QStringLiteral("Leading accessory:"), leadingOpacity_);
    values->addRow(QStringLiteral("Trailing accessory:"), trailingOpacity_);
    layout->addLayout(values);

    // refreshOpacity reads all three boxes, so one handler without arguments serves whichever was
    // toggled.
    for (QCheckBox* each : {sampleEnabled_, darkScheme_, increasedContrast_}) {
        connect(each, &QCheckBox::toggled, this, [this] { refreshOpacity(); });
    }
    return box;
}

QWidget* GalleryWindow::makeIconSection() {
    auto* box = section(QStringLiteral("Icons"), this);
    auto* layout = new QVBoxLayout(box);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    constexpr int columns = 8;
    int index = 0;
    const QColor ink = palette().color(QPalette::WindowText);
    for (Icons::Asset asset : Icons::allAssets()) {
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("icon") + upperCamel(Icons::caseName(asset)));
        label->setToolTip(qs(Icons::name(asset)));
        label->setAccessibleName(qs(Icons::caseName(asset)));
        label->setFixedSize(24, 24);
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(Icons::pixmap(Icons::name(asset), ink, 16, devicePixelRatioF()));
        // Fills the grid row by row: the asset with index 10 goes to row 10 / 8 = 1, column 10 % 8
        // = 2.
        grid->addWidget(label, index / columns, index % columns);
        ++index;
    }
    // Column 8 is one past the last icon column and stays empty. Its stretch takes the spare
    // width, so the icons stay together on the left.
    grid->setColumnStretch(columns, 1);
    layout->addLayout(grid);

    auto* values = new QFormLayout;
    const QVariantMap icons = iconsValue();
    auto* iconsLabel = valueLabel(QStringLiteral("iconsValue"), box);
    iconsLabel->setProperty("knValue", icons);
    const QStringList missing = icons.value(QStringLiteral("missing")).toStringList();
    iconsLabel->setText(missing.isEmpty() ? QStringLiteral("%1 icons, none missing").arg(icons.value(QStringLiteral("count")).toInt())
                                          : QStringLiteral("%1 icons, missing: %2")
                                                .arg(icons.value(QStringLiteral("count")).toInt())
                                                .arg(missing.join(QStringLiteral(", "))));
    values->addRow(QStringLiteral("Icons:"), iconsLabel);

    const QVariantMap font = iconFontValue();
    auto* fontRow = new QWidget(box);
    auto* fontLayout = new QHBoxLayout(fontRow);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    auto* fontLabel = valueLabel(QStringLiteral("iconFontValue"), fontRow);
    fontLabel->setWordWrap(false);
    fontLabel->setProperty("knValue", font);
    fontLabel->setText(font.value(QStringLiteral("loaded")).toBool() ? QStringLiteral("UIIcons-Regular, sort arrows:")
                                                                      : QStringLiteral("UIIcons-Regular is missing"));
    fontLayout->addWidget(fontLabel);
    auto* sample = new IconFontSample(fontRow);
    sample->setObjectName(QStringLiteral("iconFontSample"));
    fontLayout->addWidget(sample);
    fontLayout->addStretch(1);
    values->addRow(QStringLiteral("Icon font:"), fontRow);

    auto* colors = new QWidget(box);
    auto* colorGrid = new QGridLayout(colors);
    colorGrid->setContentsMargins(0, 0, 0, 0);
    colorGrid->setHorizontalSpacing(12);
    int colorIndex = 0;
    for (NamedColor color : NamedColors::allCases) {
        // Two colours to a row: index 5 goes to row 2, column 1. The colour is looked up against
        // box, and the grid then moves the label into colors.
        colorGrid->addWidget(colorLabel(color, box), colorIndex / 2, colorIndex % 2);
        ++colorIndex;
    }
    colorGrid->setColumnStretch(2, 1);
    values->addRow(QStringLiteral("Colours:"), colors);
    layout->addLayout(values);
    return box;
}

QWidget* GalleryWindow::makeDefaultsSection() {
    auto* box = section(QStringLiteral("User Defaults"), this);
    auto* layout = new QVBoxLayout(box);
    const UserDefault<bool> before("showSectionCheckboxBefore", false);
    auto* first = checkBox(QStringLiteral("showSectionCheckboxBefore"), QStringLiteral("Check box before the section name"), box);
    auto* mirror = checkBox(QStringLiteral("showSectionCheckboxBeforeMirror"),
                            QStringLiteral("Check box before the section name (same setting)"), box);
    // Both boxes are bound to one setting under different object names, so a test can change one
    // and look at the other.
    bind(first, before);
    bind(mirror, before);
    auto* value = valueLabel(QStringLiteral("showSectionCheckboxBeforeValue"), box);
    // The pointer and the setting are captured by value, because both locals end with this method
    // while the callback may run later. The label gets its text and knValue nowhere else.
    refreshOn(value, Binding<bool>(before), [value, before] {
        const bool on = before.get();
        value->setProperty("knValue", on);
        value->setText(QStringLiteral("showSectionCheckboxBefore = %1").arg(on ? QStringLiteral("true") : QStringLiteral("false")));
    });
    layout->addWidget(first);
    layout->addWidget(mirror);
    layout->addWidget(value);
    return box;
}

QWidget* GalleryWindow::makePopoverSection() {
    auto* box = section(QStringLiteral("Popover and Alert"), this);
    auto* layout = new QGridLayout(box);
    popoverButton_ = new QPushButton(QStringLiteral("Show Popover"), box);
    popoverButton_->setObjectName(QStringLiteral("popoverButton"));
    popoverButton_->setAccessibleName(QStringLiteral("Show Popover"));
    connect(popoverButton_, &QPushButton::clicked, this, [this] { showPopover(); });
    auto* alertButton = new QPushButton(QStringLiteral("Delete Sample…"), box);
    alertButton->setObjectName(QStringLiteral("alertButton"));
    alertButton->setAccessibleName(QStringLiteral("Delete Sample…"));
    connect(alertButton, &QPushButton::clicked, this, [this] { askToDelete(); });
    alertValue_ = valueLabel(QStringLiteral("alertValue"), box);
    alertValue_->setText(QStringLiteral("No answer yet"));
    // An invalid QVariant would remove the dynamic property. One that holds nullptr keeps knValue
    // present but null, so a reader can tell "no answer" from an answer until askToDelete stores
    // one.
    alertValue_->setProperty("knValue", QVariant::fromValue(nullptr));
    layout->addWidget(popoverButton_, 0, 0);
    layout->addWidget(alertButton, 0, 1);
    layout->addWidget(alertValue_, 0, 2);
    layout->setColumnStretch(2, 1);
    return box;
}

// Derives everything shown from the size in the environment. Since it runs whenever that size
// changes, it must not set the size itself.
void GalleryWindow::refreshSize() {
    const ControlSize size = controlSize();
    const QVariantMap metrics = metricsValue(size);
    metrics_->setProperty("knValue", metrics);
    // A key that metricsValue does not supply gives empty text rather than an error, so the names
    // used below must match the map exactly.
    const auto value = [&](const char* key) { return metrics.value(QLatin1String(key)).toString(); };
    // The first arg call fills %1 to %9 together; the second fills the lowest markers left, %10
    // and %11. The values must therefore stand in marker order.
    metrics_->setText(QStringLiteral("%1, system font %2 px\n"
                                     "heights: control %3, compact %4, square %5\n"
                                     "padding %6, compact %7; text inset %8 / %9\n"
                                     "one step up: %10, down: %11")
                          .arg(value("displayName"), value("systemFontSize"), value("controlHeight"), value("compactHeight"),
                               value("squareSide"), value("controlPadding"), value("compactPadding"), value("textInset"),
                               value("textInsetUnbezeled"))
                          .arg(value("adjustedUp"), value("adjustedDown")));

    const QVariantMap fonts = fontsValue(size);
    fonts_->setProperty("knValue", fonts);
    QStringList lines;
    for (FontStyle style : font_style::allCases) {
        // Walks allCases instead of the map, because a QVariantMap is sorted by key and would lose
        // the styles' own order. The weight stays in knValue only.
        const QVariantMap font = fonts.value(qs(font_style::name(style))).toMap();
        lines << QStringLiteral("%1: %2, %3 px").arg(qs(font_style::name(style)), font.value(QStringLiteral("family")).toString(),
                                                     font.value(QStringLiteral("pixelSize")).toString());
    }
    fonts_->setText(lines.join(QLatin1Char('\n')));

    if (sizePicker_) {
        const auto it = std::find(control_size::allCases.begin(), control_size::allCases.end(), size);
        if (it != control_size::allCases.end()) {
            // Without the blocker, a changed index would call setControlSize and start another
            // refresh in the middle of this one. A size that is not in allCases leaves the picker
            // as it was.
            const QSignalBlocker blocker(sizePicker_);
            sizePicker_->setCurrentIndex(int(it - control_size::allCases.begin()));
        }
    }
    // The sample controls at the size's height and font.
    const QFont font = font_style::font(FontStyle::system, control_size::systemFontSize(size));
    // The metric is cut to a whole number before 4 is added: a height of 22.5 gives 26.
    const int height = int(SystemUI::Height::control(size)) + 4;
    // findChildren searches at every depth, so widgets nested inside a sample control would be
    // fixed to this height too.
    for (QWidget* each : sizeSample_->findChildren<QWidget*>()) {
        each->setFont(font);
        each->setFixedHeight(height);
    }
}

// The order matters: enabled state, palette and contrast are set on the sample first, then the
// accessories' opacities are applied and read, so that they belong to the state just chosen.
void GalleryWindow::refreshOpacity() {
    opacitySample_->setEnabled(sampleEnabled_->isChecked());
    // Starts from the window's palette on each run, so unticking Dark Scheme drops the dark
    // colours without undoing them one by one. The local hides the method of the same name, hence
    // this->.
    QPalette palette = this->palette();
    if (darkScheme_->isChecked()) {
        palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
        palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
        // The calls above set a role for all colour groups, Disabled included. The grey for
        // disabled text has to come after them, or 0xf0 would overwrite it.
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    }
    opacitySample_->setPalette(palette);
    // Written in both cases, so unticking the box returns the sample to standard contrast. The
    // value is set on the sample, not on the window.
    Environment::set(opacitySample_, keys::colorSchemeContrast,
                     increasedContrast_->isChecked() ? ColorSchemeContrast::increased : ColorSchemeContrast::standard);
    applyAdaptiveOpacity(leadingAccessory_, AdaptiveOpacity::leadingAccessory());
    applyAdaptiveOpacity(trailingAccessory_, AdaptiveOpacity::trailingAccessory());
    const double leading = AdaptiveOpacity::leadingAccessory().opacity(leadingAccessory_);
    const double trailing = AdaptiveOpacity::trailingAccessory().opacity(trailingAccessory_);
    leadingOpacity_->setProperty("knValue", leading);
    leadingOpacity_->setText(number(leading));
    trailingOpacity_->setProperty("knValue", trailing);
    trailingOpacity_->setText(number(trailing));
}

// Each click builds a new popover that deletes itself on closing. No member keeps it, and text
// typed into its field is not carried over to the next one.
void GalleryWindow::showPopover() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->addWidget(new PopoverHeader(QStringLiteral("Gallery Popover"), std::nullopt, content));
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("popoverField"));
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setAccessibleName(QStringLiteral("Name"));
    field->setMinimumWidth(220);
    layout->addWidget(field);
    auto* popover = new Popover(popoverButton_, content);
    popover->setObjectName(QStringLiteral("galleryPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->present(Popover::Edge::bottom);
    field->setFocus(Qt::PopupFocusReason);
}

void GalleryWindow::askToDelete() {
    kn::Alert alert;
    alert.message = "Delete the Sample?";
    alert.informativeText = "The sample text of the gallery is removed. You can type it again.";
    alert.style = kn::AlertStyle::warning;
    alert.buttons = {"Cancel", "Delete"};
    // The answer may come after the window has been deleted. A QPointer turns null with its label,
    // and the answer is then dropped; a plain pointer would dangle.
    QPointer<QLabel> label = alertValue_;
    Alerts::open(this, alert, [label](const std::string& answer) {
        if (!label) return;
        label->setProperty("knValue", QString::fromStdString(answer));
        label->setText(QString::fromStdString(answer));
    });
}

// refreshSize looks these keys up by name and stores the whole map as knValue, so a renamed key
// has to change there too.
QVariantMap GalleryWindow::metricsValue(ControlSize size) {
    return {
        {QStringLiteral("displayName"), qs(control_size::displayName(size))},
        {QStringLiteral("systemFontSize"), control_size::systemFontSize(size)},
        {QStringLiteral("controlHeight"), SystemUI::Height::control(size)},
        {QStringLiteral("compactHeight"), SystemUI::Height::compact(size)},
        {QStringLiteral("squareSide"), SystemUI::Height::square(size)},
        {QStringLiteral("controlPadding"), SystemUI::Padding::Horizontal::control(size)},
        {QStringLiteral("compactPadding"), SystemUI::Padding::compact(size)},
        {QStringLiteral("textInset"), SystemUI::Padding::textInset(true, size)},
        {QStringLiteral("textInsetUnbezeled"), SystemUI::Padding::textInset(false, size)},
        {QStringLiteral("adjustedUp"), qs(control_size::caseName(control_size::adjusted(size, IncrementDirection::increase)))},
        {QStringLiteral("adjustedDown"), qs(control_size::caseName(control_size::adjusted(size, IncrementDirection::decrease)))},
    };
}

QVariantMap GalleryWindow::fontsValue(ControlSize size) {
    QVariantMap fonts;
    for (FontStyle style : font_style::allCases) {
        const QFont font = font_style::font(style, control_size::systemFontSize(size));
        // QFontInfo tells which font was really matched, while QFont holds what was asked for. A
        // family that is not installed thus shows up as its substitute; the weight below is the
        // requested one.
        const QFontInfo info(font);
        fonts.insert(qs(font_style::name(style)), QVariantMap{{QStringLiteral("family"), info.family()},
                                                              {QStringLiteral("pixelSize"), info.pixelSize()},
                                                              {QStringLiteral("weight"), int(font.weight())}});
    }
    return fonts;
}

// An asset is missing when Icons::file yields nothing for its name. The count includes those: 40
// assets with 2 absent files give a count of 40 and a list of 2 names.
QVariantMap GalleryWindow::iconsValue() {
    QStringList missing;
    for (Icons::Asset asset : Icons::allAssets()) {
        if (!Icons::file(Icons::name(asset))) missing << qs(Icons::name(asset));
    }
    return {{QStringLiteral("count"), int(Icons::allAssets().size())}, {QStringLiteral("missing"), missing}};
}

// "glyphs" holds two flags, up arrow first. The label's text depends on "loaded" alone, so a font
// without one of the arrows shows up only in knValue.
QVariantMap GalleryWindow::iconFontValue() {
    return {{QStringLiteral("loaded"), Icons::uiFontLoaded()},
            {QStringLiteral("glyphs"), QVariantList{Icons::hasGlyph(Icons::sortUpArrow), Icons::hasGlyph(Icons::sortDownArrow)}}};
}

}  // namespace kn::ui
