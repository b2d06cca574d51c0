// The gallery's "Colours and boxes" section: colours read from hexadecimal text with their
// black-or-white decision, a box whose corners and look can be chosen, boxes with and without
// padding, notices, form labels, spinners at every size and the pop effect.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <array>
#include <tuple>
#include <QVBoxLayout>

#include "app/controls/accent_contrast_detector.hpp"
#include "app/controls/box.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/indeterminate_spinner.hpp"
#include "app/controls/notice.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pop_effect.hpp"
#include "app/gallery/gallery_section.hpp"
#include "app/gallery/gallery_window.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"

namespace kn::ui {

namespace {

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* galleryValueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A fixed-size stand-in for a box's content.
QWidget* fixedContent(const QString& name, QSize size, QWidget* parent) {
    auto* content = new QLabel(parent);
    content->setObjectName(name);
    content->setFixedSize(size);
    return content;
}

// A swatch of a colour with "Aa" in the text colour that the colour prefers.
class ColorSwatch : public QWidget {
public:
    using QWidget::QWidget;
    void setColor(std::optional<QColor> color) {
        color_ = color;
        update();
    }
    QSize sizeHint() const override { return {44, 22}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.25f);
        painter.setPen(line);
        painter.setBrush(color_.value_or(Qt::transparent));
        painter.drawRoundedRect(frame, 4, 4);
        if (!color_) return;
        painter.setPen(prefersBlackText(*color_).value_or(false) ? Qt::black : Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    }

private:
    std::optional<QColor> color_;
};

// A label drawn on the accent colour in the text colour that the contrast context gives.
QWidget* accentSample(const ColorContrastContext& context, QWidget* current) {
    auto* label = qobject_cast<QLabel*>(current);
    if (!label) {
        label = new QLabel(QStringLiteral("Accent"));
        label->setObjectName(QStringLiteral("accentSample"));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setContentsMargins(8, 2, 8, 2);
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, context.controlTextColor);
    label->setPalette(palette);
    label->setProperty("knValue", QVariantMap{{QStringLiteral("useBlackTextWhenOpaque"), context.useBlackTextWhenOpaque},
                                              {QStringLiteral("useBlackTextWhenFaded"), context.useBlackTextWhenFaded},
                                              {QStringLiteral("controlTextColor"), context.controlTextColor.name(QColor::HexArgb)}});
    return label;
}

void buildColorRows(QFormLayout* form, QWidget* section) {
    auto* row = new QWidget(section);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(row);
    field->setObjectName(QStringLiteral("hexField"));
    field->setPlaceholderText(QStringLiteral("#F2F2F2"));
    field->setAccessibleName(QStringLiteral("Hexadecimal Colour"));
    field->setMaximumWidth(110);
    auto* swatch = new ColorSwatch(row);
    swatch->setObjectName(QStringLiteral("hexSwatch"));
    auto* value = galleryValueLabel(QStringLiteral("hexValue"), row);
    layout->addWidget(field);
    layout->addWidget(swatch);
    layout->addWidget(value, 1);
    const auto show = [field, swatch, value] {
        const auto color = colorFromHex(field->text().toStdString(), 1);
        swatch->setColor(color);
        if (!color) {
            value->setProperty("knValue", QVariantMap{{QStringLiteral("rgb"), QVariant::fromValue(nullptr)},
                                                      {QStringLiteral("prefersBlackText"), QVariant::fromValue(nullptr)}});
            value->setText(QStringLiteral("No colour"));
            return;
        }
        const auto black = prefersBlackText(*color);
        value->setProperty("knValue", QVariantMap{{QStringLiteral("rgb"), QVariantList{color->red(), color->green(), color->blue()}},
                                                  {QStringLiteral("prefersBlackText"),
                                                   black ? QVariant(*black) : QVariant::fromValue(nullptr)}});
        value->setText(QStringLiteral("%1, %2 text").arg(color->name(), black && *black ? QStringLiteral("black") : QStringLiteral("white")));
    };
    QObject::connect(field, &QLineEdit::textChanged, value, show);
    show();
    form->addRow(QStringLiteral("Hexadecimal:"), row);

    auto* accentRow = new QWidget(section);
    auto* accentLayout = new QHBoxLayout(accentRow);
    accentLayout->setContentsMargins(0, 0, 0, 0);
    auto* detector = new AccentContrastDetector(accentSample, std::nullopt, accentRow);
    detector->setObjectName(QStringLiteral("accentDetector"));
    accentLayout->addWidget(detector);
    auto* dark = new QCheckBox(QStringLiteral("Dark Scheme"), accentRow);
    dark->setObjectName(QStringLiteral("colorsDarkScheme"));
    dark->setAccessibleName(QStringLiteral("Dark Scheme"));
    accentLayout->addWidget(dark);
    accentLayout->addStretch(1);
    QObject::connect(dark, &QCheckBox::toggled, section, [section](bool on) {
        QWidget* window = section->window();
        window->setPalette(on ? driverDarkPalette() : QPalette());
    });
    form->addRow(QStringLiteral("Accent:"), accentRow);
}

void buildBoxRows(QFormLayout* form, QWidget* section) {
    auto* row = new QWidget(section);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    auto* content = new QLabel(QStringLiteral("Box"), row);
    content->setAlignment(Qt::AlignCenter);
    content->setFixedSize(80, 30);
    auto* corner = new Box(content, true, 0, row);
    corner->setObjectName(QStringLiteral("cornerBox"));
    grid->addWidget(corner, 0, 0, 3, 1, Qt::AlignCenter);

    struct CornerPicker {
        const char* name;
        const char* title;
        CornerRadiiPreset::Preset CornerRadiiPreset::*field;
    };
    const std::array<CornerPicker, 4> pickers{{
        {"cornerTopLeading", "Top Leading", &CornerRadiiPreset::topLeading},
        {"cornerBottomLeading", "Bottom Leading", &CornerRadiiPreset::bottomLeading},
        {"cornerTopTrailing", "Top Trailing", &CornerRadiiPreset::topTrailing},
        {"cornerBottomTrailing", "Bottom Trailing", &CornerRadiiPreset::bottomTrailing},
    }};
    auto* value = galleryValueLabel(QStringLiteral("cornerValue"), row);
    auto* stylePicker = new QComboBox(row);
    stylePicker->setObjectName(QStringLiteral("boxStylePicker"));
    stylePicker->setAccessibleName(QStringLiteral("Box Style"));
    for (BoxStyle style : box_style::allCases) stylePicker->addItem(fromView(box_style::name(style)));
    stylePicker->setCurrentIndex(1);
    std::vector<QComboBox*> combos;
    for (size_t i = 0; i < pickers.size(); ++i) {
        auto* combo = new QComboBox(row);
        combo->setObjectName(QString::fromLatin1(pickers[i].name));
        combo->setAccessibleName(QString::fromLatin1(pickers[i].title));
        combo->setToolTip(QString::fromLatin1(pickers[i].title));
        combo->addItem(QStringLiteral("unset"));
        for (CornerRadiusPreset preset : corner_radius_preset::allCases) combo->addItem(fromView(corner_radius_preset::name(preset)));
        combos.push_back(combo);
        grid->addWidget(combo, int(i % 2), 1 + int(i / 2));
    }
    grid->addWidget(stylePicker, 2, 1, 1, 2);
    grid->addWidget(value, 3, 0, 1, 3);
    grid->setColumnStretch(3, 1);

    const auto refresh = [corner, combos, pickers, stylePicker, value] {
        CornerRadiiPreset presets;
        for (size_t i = 0; i < pickers.size(); ++i) {
            presets.*(pickers[i].field) = corner_radius_preset::named(combos[i]->currentText().toStdString());
        }
        Environment::set(corner, keys::boxCornerRadius, presets);
        Environment::set(corner, keys::boxStyle,
                         box_style::named(stylePicker->currentText().toStdString()).value_or(BoxStyle::standardSimilar));
        const CornerRadii radii = corner->drawnRadii();
        const QString uniform = fromView(corner_radius_preset::name(presets.uniform()));
        value->setProperty("knValue", QVariantMap{{QStringLiteral("uniform"), uniform},
                                                  {QStringLiteral("radii"), QVariantList{radii.topLeading, radii.bottomLeading,
                                                                                         radii.topTrailing, radii.bottomTrailing}}});
        value->setText(QStringLiteral("uniform %1; radii %2, %3, %4, %5")
                           .arg(uniform)
                           .arg(radii.topLeading)
                           .arg(radii.bottomLeading)
                           .arg(radii.topTrailing)
                           .arg(radii.bottomTrailing));
    };
    for (QComboBox* combo : combos) QObject::connect(combo, &QComboBox::currentIndexChanged, value, refresh);
    QObject::connect(stylePicker, &QComboBox::currentIndexChanged, value, refresh);
    refresh();
    form->addRow(QStringLiteral("Corners:"), row);

    // Padding by default and none, and a row of three boxes joined by their tight inner corners.
    auto* padded = new QWidget(section);
    auto* paddedLayout = new QHBoxLayout(padded);
    paddedLayout->setContentsMargins(1, 0, 1, 0);
    paddedLayout->setSpacing(8);
    auto* boxDefault = new Box(fixedContent(QStringLiteral("boxDefaultContent"), {40, 20}, padded), false, std::nullopt, padded);
    boxDefault->setObjectName(QStringLiteral("boxDefault"));
    auto* boxZero = new Box(fixedContent(QStringLiteral("boxZeroContent"), {40, 20}, padded), false, 0, padded);
    boxZero->setObjectName(QStringLiteral("boxZero"));
    // At their natural size.
    paddedLayout->addWidget(boxDefault, 0, Qt::AlignVCenter);
    paddedLayout->addWidget(boxZero, 0, Qt::AlignVCenter);
    paddedLayout->addSpacing(8);
    auto* joined = new QHBoxLayout;
    joined->setSpacing(1);
    const std::array<std::pair<const char*, CornerRadiiPreset>, 3> parts{{
        {"boxJoinedLeading", CornerRadiiPreset::leading(CornerRadiusPreset::capsule).settingTrailing(CornerRadiusPreset::tight)},
        {"boxJoinedMiddle", CornerRadiiPreset::all(CornerRadiusPreset::tight)},
        {"boxJoinedTrailing", CornerRadiiPreset::leading(CornerRadiusPreset::tight).settingTrailing(CornerRadiusPreset::capsule)},
    }};
    for (const auto& [name, presets] : parts) {
        auto* label = new QLabel(QStringLiteral("Aa"), padded);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(34, 22);
        auto* part = new Box(label, true, 0, padded);
        part->setObjectName(QString::fromLatin1(name));
        Environment::set(part, keys::boxCornerRadius, presets);
        joined->addWidget(part, 0, Qt::AlignVCenter);
    }
    paddedLayout->addLayout(joined);
    paddedLayout->addStretch(1);
    form->addRow(QStringLiteral("Padding:"), padded);
}

void buildNoticeRows(QFormLayout* form, QWidget* section) {
    auto* column = new QWidget(section);
    auto* layout = new QGridLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(6);
    const auto add = [&](const QString& name, const QString& text, NoticeOptions options, const QString& button,
                         const QString& buttonName, int rowIndex, int columnIndex) {
        auto* notice = new Notice(text, std::move(options), column);
        notice->setObjectName(name);
        notice->label()->setObjectName(name + QStringLiteral("Label"));
        if (!button.isEmpty()) notice->setTrailingButton(button)->setObjectName(buttonName);
        layout->addWidget(notice, rowIndex, columnIndex, Qt::AlignLeft | Qt::AlignVCenter);
    };
    add(QStringLiteral("noticeRegular"), QStringLiteral("File not found"), {}, {}, {}, 0, 0);
    add(QStringLiteral("noticeSmall"), QStringLiteral("File not found"), {.customControlSize = ControlSize::small}, {}, {}, 0, 1);
    add(QStringLiteral("noticeButton"), QStringLiteral("Missing"), {}, QStringLiteral("Find"), QStringLiteral("noticeButtonFind"), 1, 0);
    add(QStringLiteral("noticeCustom"), QStringLiteral("Missing"), {.customPadding = QSizeF(10, 6)}, QStringLiteral("Fix"),
        QStringLiteral("noticeCustomFix"), 1, 1);
    layout->setColumnStretch(2, 1);
    form->addRow(QStringLiteral("Notices:"), column);
}

void buildFormLabelRows(QFormLayout* form, QWidget* section) {
    auto* column = new QWidget(section);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto add = [&](const QString& name, const QString& caption, std::optional<double> width) {
        auto* row = new QWidget(column);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        if (width) Environment::set(row, keys::pluvoFormLabelWidth, *width);
        auto* label = new PluvoFormLabel(caption, 12, row);
        label->setObjectName(name);
        auto* field = new QLineEdit(row);
        field->setAccessibleName(caption);
        field->setMaximumWidth(120);
        rowLayout->addWidget(label);
        rowLayout->addWidget(field);
        rowLayout->addStretch(1);
        layout->addWidget(row);
    };
    add(QStringLiteral("formLabelDefault"), QStringLiteral("Size"), std::nullopt);
    add(QStringLiteral("formLabelWide"), QStringLiteral("Size"), 74);
    add(QStringLiteral("formLabelLong"), QStringLiteral("Line Height"), std::nullopt);
    add(QStringLiteral("formLabelVeryLong"), QStringLiteral("Distance between the baselines of two consecutive text lines"),
        std::nullopt);
    form->addRow(QStringLiteral("Form labels:"), column);
}

void buildSpinnerAndPopRows(QFormLayout* form, QWidget* section) {
    auto* spinners = new QWidget(section);
    auto* layout = new QHBoxLayout(spinners);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const std::array<std::pair<const char*, ControlSize>, 4> sizes{{{"spinnerMini", ControlSize::mini},
                                                                    {"spinnerSmall", ControlSize::small},
                                                                    {"spinnerRegular", ControlSize::regular},
                                                                    {"spinnerLarge", ControlSize::large}}};
    for (const auto& [name, size] : sizes) {
        auto* spinner = new IndeterminateSpinner(IndeterminateSpinner::ColorSetting::dynamic, spinners);
        spinner->setObjectName(QString::fromLatin1(name));
        Environment::set(spinner, keys::controlSize, size);
        layout->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    // The forced schemes, on a surface of the other scheme.
    for (const auto& [name, setting, surface] :
         {std::tuple{"spinnerDark", IndeterminateSpinner::ColorSetting::dark, QColor(0xF2, 0xF2, 0xF2)},
          std::tuple{"spinnerLight", IndeterminateSpinner::ColorSetting::light, QColor(0x1F, 0x1F, 0x1F)}}) {
        auto* spinner = new IndeterminateSpinner(setting, spinners);
        spinner->setObjectName(QString::fromLatin1(name));
        spinner->setAutoFillBackground(true);
        QPalette palette = spinner->palette();
        palette.setColor(QPalette::Window, surface);
        spinner->setPalette(palette);
        layout->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    form->addRow(QStringLiteral("Spinners:"), spinners);

    auto* pops = new QWidget(section);
    auto* popLayout = new QHBoxLayout(pops);
    popLayout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(QStringLiteral("Pop"), pops);
    button->setObjectName(QStringLiteral("popButton"));
    button->setAccessibleName(QStringLiteral("Pop"));
    auto* target = new QLabel(QStringLiteral("Export PDF"), pops);
    target->setObjectName(QStringLiteral("popTarget"));
    target->setAlignment(Qt::AlignCenter);
    target->setMinimumWidth(90);
    auto* value = galleryValueLabel(QStringLiteral("popValue"), pops);
    popLayout->addWidget(button);
    popLayout->addSpacing(12);
    popLayout->addWidget(target);
    popLayout->addSpacing(12);
    popLayout->addWidget(value, 1);
    PopEffect* effect = popOnChange(target, 0.15);
    const auto show = [effect, value] {
        value->setProperty("knValue", QVariantMap{{QStringLiteral("count"), effect->count()}, {QStringLiteral("scale"), effect->scale()}});
        value->setText(QStringLiteral("%1 pops, scale %2").arg(effect->count()).arg(effect->scale(), 0, 'f', 2));
    };
    QObject::connect(button, &QPushButton::clicked, effect, &PopEffect::pop);
    QObject::connect(effect, &PopEffect::scaleChanged, value, show);
    show();
    form->addRow(QStringLiteral("Pop:"), pops);
}

const kn::knui::GallerySection coloursAndBoxesSection{"Colours and boxes", 300, [](QWidget* section) {
                                                          auto* form = new QFormLayout(section);
                                                          form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
                                                          form->setLabelAlignment(Qt::AlignRight);
                                                          buildColorRows(form, section);
                                                          buildBoxRows(form, section);
                                                          buildNoticeRows(form, section);
                                                          buildFormLabelRows(form, section);
                                                          buildSpinnerAndPopRows(form, section);
                                                      }};

}  // namespace

}  // namespace kn::ui
