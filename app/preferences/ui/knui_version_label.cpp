// The window driver's "versionLabel" (the label as the start window places it: the notice hangs
// below it) and "versionLabel:reserve" (as the About window places it: room kept for the notice),
// each alone in a small window over the shared updater.
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

#include "app/coding/json.hpp"
#include "app/preferences/ui/app_version_and_update_label.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {

namespace {

knui::OpenedWindow openVersionLabel(const knui::OpenRequest& request) {
    if (request.argument != "" && request.argument != "reserve") {
        throw std::runtime_error("versionLabel: takes \"reserve\" or nothing");
    }
    if (!hasMainQueue()) QtMainQueue::install();
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("versionLabelHost"));
    host->setWindowTitle(QStringLiteral("Version"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(24, 20, 24, 20);
    column->addWidget(new AppVersionAndUpdateLabel(request.argument == "reserve", sharedAppUpdater(), host));
    column->addStretch(1);
    host->resize(request.size.value_or(QSize(280, 110)));
    knui::OpenedWindow opened{host};
    opened.desktop = [] { return ui::handedToDesktop(); };
    return opened;
}

const knui::WindowRegistrar versionLabelRegistrar{"versionLabel", openVersionLabel};
const knui::WindowRegistrar versionLabelPrefixRegistrar{"versionLabel:", openVersionLabel};

}  // namespace

}  // namespace kn::ui
