/*
 * Shows a sample of the header date and lets the user switch its parts on and off from a menu. The
 * menu and the sample are linked only through the format binding: a toggled entry writes the
 * binding, and refresh(), which follows both bindings, asks preview() for a new text. A change of
 * format or locale from elsewhere therefore takes the same path.
 */
#include "app/headers/ui/date_format_editor.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <array>

#include "app/controls/box.hpp"
#include "app/controls/menu_button.hpp"
#include "app/headers/header_content_texts.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/headers/ui/editor_summary_box.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The member pointer lets one loop read and write each of the switches without a branch for each
// part.
struct DatePart {
    const char* name;   // of the menu entry: "datePart:<name>"
    const char* title;
    bool DateFormatSettings::*flag;
};

// The order here is the order of the menu entries.
const std::array<DatePart, 5>& dateParts() {
    static const std::array<DatePart, 5> parts{{
        {"weekday", "Day of the Week", &DateFormatSettings::includeWeekday},
        {"year", "Year", &DateFormatSettings::includeYear},
        {"month", "Month", &DateFormatSettings::includeMonth},
        {"day", "Day", &DateFormatSettings::includeDay},
        {"time", "Time", &DateFormatSettings::includeTime},
    }};
    return parts;
}

}  // namespace

// No value means that the format has no style to write with, which refresh() shows as a text of
// its own.
std::optional<std::string> DateFormatEditor::preview(const DateFormatSettings& format, const Locale& locale) {
    const auto style = format.formatStyle(locale);
    if (!style) return std::nullopt;
    // The fixed date is written in its own time zone, so the result does not follow the zone of
    // the machine.
    if (const auto fixed = ProofSettings::fixedHeaderDate()) return style->withTimeZone(fixed->timeZone).format(fixed->date);
    return style->format(Date::now());
}

DateFormatEditor::DateFormatEditor(ui::Binding<DateFormatSettings> dateFormatSettings, ui::Binding<Locale> locale,
                                   QWidget* parent)
    : QWidget(parent), format_(std::move(dateFormatSettings)), locale_(std::move(locale)) {
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    preview_ = new FadedText(row);
    preview_->setObjectName(QStringLiteral("dateFormatPreview"));
    QFont legible = ui::font_style::font(ui::FontStyle::highlyLegible,
                                         ui::control_size::systemFontSize(ui::ControlSize::regular) - 0.5);
    legible.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    preview_->setFont(legible);
    preview_->setContentsMargins(5, 0, 5, 0);
    preview_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

    // The menu's callbacks hold copies of the binding and do not reach back into the editor.
    auto format = format_;
    menu_ = new ui::MenuButton(ui::MyMenuButtonStyle::borderless, Qt::AlignCenter, false, [format](QMenu* menu) {
        const DateFormatSettings current = format.get();
        for (const DatePart& part : dateParts()) {
            QAction* action = menu->addAction(QString::fromUtf8(part.title));
            action->setObjectName(QStringLiteral("datePart:") + QLatin1String(part.name));
            action->setCheckable(true);
            // Set before the signal is connected; otherwise filling the menu would already write
            // to the binding.
            action->setChecked(current.*part.flag);
            const auto flag = part.flag;
            QObject::connect(action, &QAction::toggled, menu, [format, flag](bool on) {
                // The format is read again at each toggle. Starting from the values read when the
                // menu was filled, switching on the year after the weekday would lose the weekday.
                DateFormatSettings changed = format.get();
                changed.*flag = on;
                format.set(changed);
            });
        }
    });
    menu_->setObjectName(QStringLiteral("dateFormatMenu"));
    CaptionMenuStyle::apply(menu_->menu());
    menu_->setLabel(QStringLiteral("Edit"));
    menu_->setToolTip(QStringLiteral("Choose which parts of the date and time to include."));
    ui::Environment::set(menu_, ui::keys::menuIndicatorVisibility, ui::Visibility::hidden);
    menu_->setContentsMargins(8, 0, 8, 0);
    rowLayout->addWidget(preview_, 1);
    rowLayout->addWidget(menu_, 0, Qt::AlignVCenter);

    box_ = ui::box(row, false, 4.0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    // The locale changes the written date just as the format does, so either one triggers a
    // refresh.
    ui::refreshOn(this, format_, [this] { refresh(); });
    ui::refreshOn(this, locale_, [this] { refresh(); });
}

void DateFormatEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // No timer drives the sample, so the current time is brought up to date whenever the editor is
    // shown.
    refresh();
}

void DateFormatEditor::refresh() {
    // One result feeds the text, the opacity and the help, so the three cannot disagree; without a
    // date the text is fainter.
    const auto shown = preview(format_.get(), locale_.get());
    preview_->setText(QString::fromStdString(header_content::datePreviewText(shown)));
    preview_->setTextOpacity(shown ? 0.8 : 0.55);
    box_->setToolTip(QString::fromStdString(header_content::datePreviewHelp(shown)));
    // The label gets the same help as the box around it.
    preview_->setToolTip(box_->toolTip());
}

}  // namespace kn
