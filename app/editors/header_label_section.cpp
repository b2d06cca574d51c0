/*
 * Lays out two content summaries above a font row and keeps that row in step with one binding to
 * the label settings. The font picker, size field and check box each write to their own member of
 * it, and refresh() then reads the whole struct and updates the button and the size field's unit.
 * The picker lives in a popover made for each showing; a non-null picker_ means it is open, and
 * its dismissed handler undoes what opening did to the button. The button paints itself, so its
 * size hints and its painting must use the same paddings.
 */
#include "app/editors/header_label_section.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/accessibility.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/return_key_press.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/length_editors.hpp"
#include "app/editors/models/proof_settings_rules.hpp"
#include "app/fontlists/installed_font_picker.hpp"
#include "app/foundation/console.hpp"
#include "app/headers/ui/header_content_summary.hpp"
#include "app/headers/ui/header_label_keys.hpp"
#include "app/headers/ui/label_content_editors.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The label font button: the font's name filling the width, leading-aligned in one line, with the
// paddings of a borderless button (8 leading, 23 trailing, 2 above and below), highlighted while
// its picker shows; faded while the labels use the current font.
class LabelFontButton : public QToolButton {
public:
    // The hover attribute makes Qt repaint the button as the pointer enters and leaves, which the
    // hover fill in paintEvent relies on.
    explicit LabelFontButton(QWidget* parent) : QToolButton(parent) { setAttribute(Qt::WA_Hover); }

    // The plain name is kept for measuring and drawing, while the button's own text gets the form
    // treated for mnemonics. The size hint depends on the name, hence updateGeometry() as well as
    // update().
    void setName(const QString& name) {
        name_ = name;
        setText(ui::literalMnemonicText(name));
        updateGeometry();
        update();
    }
    void setPickerShown(bool shown) {
        pickerShown_ = shown;
        update();
    }
    bool pickerShown() const { return pickerShown_; }

    // A name 100 wide in a font 16 high gives 8 + 23 + 100 = 131 by 16 + 4 = 20.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {leading + trailing + metrics.horizontalAdvance(name_), metrics.height() + 2 * vertical};
    }
    // Leaves the name out, so the button can shrink to its paddings, 31 wide. A long font name is
    // then elided and does not force the form wider.
    QSize minimumSizeHint() const override { return {leading + trailing, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from the active group in every state, so the text keeps its colour in an inactive
        // window; the disabled look comes from the opacity set further down.
        const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
        const double radius = 5;
        // pickerShown_ is tested besides the mouse states because the button receives no mouse
        // events while its picker is up, and would otherwise lose its highlight.
        if (pickerShown_ || isDown() || (underMouse() && isEnabled())) {
            QColor fill = text;
            fill.setAlphaF(pickerShown_ || isDown() ? 0.1f : 0.05f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        painter.setOpacity(isEnabled() ? 1 : 0.5);
        painter.setPen(text);
        painter.setFont(font());
        // Both vertical edges move up by half a pixel, so the text rises without losing room: in a
        // button 20 high it runs from 1.5 to 17.5, still 16 high.
        const QRectF room = QRectF(rect()).adjusted(leading, vertical - 0.5, -trailing, -vertical - 0.5);
        const QString shown = fontMetrics().elidedText(name_, Qt::ElideRight, int(room.width()));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // Full opacity returns before the focus ring, which would otherwise be faded along with
        // the text of a disabled button.
        painter.setOpacity(1);
        if (ui::showsKeyboardFocus(this)) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        }
    }

private:
    static constexpr int leading = 8;
    static constexpr int trailing = 23;
    static constexpr int vertical = 2;
    QString name_;
    bool pickerShown_ = false;
};

}  // namespace

namespace rules = proof_settings_rules;

HeaderLabelSection::HeaderLabelSection(ui::Binding<ProofSettings> settings, QWidget* parent)
    : QWidget(parent), labels_(settings.member(&ProofSettings::labels)) {
    // Both values are set before any child exists, so a child that looks them up while it is being
    // constructed already finds them.
    ui::Environment::set(this, ui::keys::inProofSettings, true);
    ui::Environment::set(this, ui::keys::labelContentSettingsFallbackStack, LabelContentSettings::FallbackStack{});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);

    auto addSummary = [this, column](const QString& title, QWidget* summary, const char* name) {
        auto* group = new QVBoxLayout;
        group->setSpacing(6);
        group->addWidget(new QLabel(title, this));
        summary->setObjectName(name);
        group->addWidget(summary);
        column->addLayout(group);
    };
    addSummary(tr("Header Content:"), new HeaderContentSummary(settings.member(&ProofSettings::header), this),
               "headerContentSummary");
    addSummary(tr("Label Content:"),
               new LabelContentSettingsSummary(std::nullopt, labels_.member(&LabelSettings::content), this),
               "labelContentSummary");

    auto* fontRow = new QHBoxLayout;
    fontRow->setContentsMargins(0, 9, 0, 0);
    auto* fontTitle = new QLabel(tr("Font:"), this);
    fontRow->addWidget(fontTitle, 0, Qt::AlignTop);
    auto* fontColumn = new QVBoxLayout;
    auto* controls = new QHBoxLayout;

    fontButton_ = new LabelFontButton(this);
    fontButton_->setObjectName("labelFontButton");
    // Read by what it chooses; the font it shows is its description.
    fontButton_->setAccessibleName(tr("Label Font"));
    fontButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::pressOnReturn(fontButton_);
    connect(fontButton_, &QToolButton::clicked, this, [this] { showInstalledFontPicker(); });
    controls->addWidget(fontButton_, 1);

    ui::PluvoTextField::Options<double> sizeOptions;
    sizeOptions.title = tr("Label Font Size");
    sizeOptions.arrowKeys = ui::ArrowKeyIncrements::standard();
    // The lambdas capture a copy of the binding and not this object. They ask it for the unit on
    // each call, so the limits follow a change of unit.
    auto labels = labels_;
    sizeOptions.liveValidator = [labels](const double& typed) {
        return rules::validatedLabelFontSize(typed, labels.get().fontSize.unit);
    };
    // Shows the measurement as a bare number and puts the unit back on writing: typing 12 over a
    // size of 9 stores 12 in the unit the 9 had.
    auto size = labels_.member(&LabelSettings::fontSize)
                    .map<double>([](const Measurement& value) { return value.value; },
                                 [](const Measurement& current, const double& typed) {
                                     return Measurement(typed, current.unit);
                                 });
    sizeField_ = ui::PluvoTextField::numeric<double>(size, std::move(sizeOptions), this);
    sizeField_->setValidRange([labels] { return fontSizeRange(labels.get().fontSize.unit); });
    sizeField_->setObjectName("labelFontSizeField");
    sizeField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeField_->setFixedWidth(56);
    controls->addWidget(sizeField_);
    fontColumn->addLayout(controls);

    currentFont_ = new QCheckBox(tr("Use the current font"), this);
    currentFont_->setObjectName("useCurrentFontCheckbox");
    currentFont_->setToolTip(tr(rules::help::useCurrentFont));
    ui::bind(currentFont_, labels_.member(&LabelSettings::currentFont));
    fontColumn->addWidget(currentFont_);
    fontRow->addLayout(fontColumn, 1);
    column->addLayout(fontRow);

    ui::refreshOn(this, labels_, [this] { refresh(); });
}

void HeaderLabelSection::refresh() {
    const LabelSettings labels = labels_.get();
    // The stored name is kept (other programs read it); the button says what is really drawn.
    const QString name = QString::fromStdString(rules::labelFontButtonText(labels.fontName, labels.substituteFontName()));
    static_cast<LabelFontButton*>(fontButton_)->setName(name);
    ui::accessibility::setDescription(fontButton_, name);
    fontButton_->setToolTip(QString::fromStdString(rules::labelFontHelpText(labels.fontName)));
    // Only the choice of font is blocked while the current font is used; the size field stays
    // editable.
    fontButton_->setEnabled(!labels.currentFont);

    const GraphicLengthUnit unit = labels.fontSize.unit;
    sizeField_->setPlaceholderText(QString::fromStdString(rules::labelFontSizePlaceholder(unit)));
    const QString symbol = QString::fromStdString(rules::labelFontSizeAccessory(unit));
    // Refresh runs on any change to the labels, so the accessory is rebuilt only when the symbol
    // differs from the one remembered in the property. The property starts unset and reads as
    // empty, so the first symbol that is not empty gets through.
    if (sizeField_->property("knUnitText").toString() != symbol) {
        sizeField_->setProperty("knUnitText", symbol);
        sizeField_->setAccessibleDescription(symbol);
        sizeField_->setAccessories(std::nullopt, ui::textAccessory(symbol));
        // Names are given after setAccessories, since they belong to the view that call has just
        // installed.
        if (auto* accessory = sizeField_->trailingAccessoryView()) {
            accessory->setObjectName("labelFontSizeUnit");
            accessory->setAccessibleName(symbol);
        }
    }
}

void HeaderLabelSection::showInstalledFontPicker() {
    // The method is public and can be called without the button, so it repeats the button's
    // condition on the current font. An open picker is left as it is.
    if (picker_ || labels_.get().currentFont) return;
    // The chosen name reaches the settings through the binding; the callback just prints it. A
    // missing choice or an empty PostScript name prints as "?", while a full name is tested for
    // presence only.
    auto* picker = new InstalledFontPicker(
        labels_.member(&LabelSettings::fontName), std::nullopt, [](const std::optional<FontStyleNames>& chosen) {
            const std::string postScript =
                chosen && !chosen->postScriptName.empty() ? chosen->postScriptName : std::string("?");
            const std::string full = chosen && chosen->fullFontName ? *chosen->fullFontName : std::string("?");
            console::printLine("Selected " + postScript + "   " + full);
        });
    picker->setFixedSize(400, 340);
    picker_ = new ui::Popover(fontButton_, picker);
    // The button takes no clicks while its picker shows, and is highlighted meanwhile.
    fontButton_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    static_cast<LabelFontButton*>(fontButton_)->setPickerShown(true);
    // Connected before present(), so that no dismissal is missed. picker_ is a plain pointer and
    // must be cleared here, or the check at the top would refuse to open the picker again;
    // deletion waits because the popover is the sender.
    connect(picker_, &ui::Popover::dismissed, this, [this] {
        fontButton_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        static_cast<LabelFontButton*>(fontButton_)->setPickerShown(false);
        if (picker_) picker_->deleteLater();
        picker_ = nullptr;
    });
    picker_->present(ui::Popover::Edge::bottom);
}

}  // namespace kn
