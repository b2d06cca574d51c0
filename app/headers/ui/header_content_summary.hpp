#pragma once
// The one-line summary of what the page header shows ("Font Info, Section, Date, Page"), with an
// "Edit" button; the box opens the header content editor in a popover.
#include "app/headers/header_settings.hpp"
#include "app/headers/ui/editor_summary_box.hpp"
#include "app/runtime/binding.hpp"

namespace kn {

class HeaderContentSummary : public EditorSummaryBox {
    Q_OBJECT
public:
    explicit HeaderContentSummary(ui::Binding<HeaderSettings> headerSettings, QWidget* parent = nullptr);

private:
    void refresh();

    ui::Binding<HeaderSettings> settings_;
};

}  // namespace kn
