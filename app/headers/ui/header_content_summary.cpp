/*
 * Shows the bound header settings as one line of text and opens a HeaderContentEditor on the same
 * binding, so an edit made in the popover comes back here through refresh.
 */
#include "app/headers/ui/header_content_summary.hpp"

#include "app/controls/box.hpp"
#include "app/headers/ui/header_content_editor.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

HeaderContentSummary::HeaderContentSummary(ui::Binding<HeaderSettings> headerSettings, QWidget* parent)
    : EditorSummaryBox(
          QStringLiteral("headerContent"), QStringLiteral("Header Content"),
          [headerSettings] {
              // The lambda copied the binding while the base class was initialized, before the
              // move into settings_ below.
              auto* editor = new HeaderContentEditor(headerSettings);
              // The editor gets the regular size whatever surrounds the summary; headerSwitch
              // still makes its own switches small.
              ui::Environment::set(editor, ui::keys::controlSize, ui::ControlSize::regular);
              return editor;
          },
          parent),
      settings_(std::move(headerSettings)) {
    QFont text = ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::regular) - 0.5);
    text.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    summaryText()->setFont(text);
    summaryText()->setContentsMargins(5, 0, 5, 0);
    summaryText()->setTextOpacity(0.8);
    setHelpText(QStringLiteral("Choose what information to include in the header."));
    ui::refreshOn(this, settings_, [this] { refresh(); });
}

void HeaderContentSummary::refresh() {
    summaryText()->setText(QString::fromStdString(settings_.get().summary()));
}

}  // namespace kn
