#pragma once
// A box that shows the header's date as the chosen date format writes it, with an "Edit" menu of
// the five date parts. The date is the header's: the fixed date of reproducible proofs, else now.
#include <QWidget>

#include <optional>
#include <string>

#include "app/headers/date_format_settings.hpp"
#include "app/runtime/binding.hpp"

namespace kn::ui {
class Box;
class MenuButton;
}  // namespace kn::ui

namespace kn {

class FadedText;

class DateFormatEditor : public QWidget {
    Q_OBJECT
public:
    DateFormatEditor(ui::Binding<DateFormatSettings> dateFormatSettings, ui::Binding<Locale> locale,
                     QWidget* parent = nullptr);

    // The header's date in the format and locale; none when the format includes no part.
    static std::optional<std::string> preview(const DateFormatSettings& format, const Locale& locale);

    FadedText* previewText() const { return preview_; }
    ui::MenuButton* menuButton() const { return menu_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ui::Binding<DateFormatSettings> format_;
    ui::Binding<Locale> locale_;
    FadedText* preview_;
    ui::MenuButton* menu_;
    ui::Box* box_;
};

}  // namespace kn
