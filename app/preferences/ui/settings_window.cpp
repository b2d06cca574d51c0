/*
 * Shows the preference panes in a tab widget inside a window that is made on first use and shared
 * afterwards. The selected tab lives in a binding to a user default: choosing a tab writes it, and
 * a change of the binding brings refresh() to select the matching tab. Tab positions and the order
 * of allCases<SettingsTab>() must agree, since both directions translate by index.
 */
#include "app/preferences/ui/settings_window.hpp"

#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/controls/icons.hpp"
#include "app/preferences/ui/auxiliary_window.hpp"
#include "app/preferences/ui/general_settings.hpp"
#include "app/preferences/ui/stored_setting.hpp"

namespace kn::ui {

Binding<SettingsTab> settings_window::currentAppSettingsTab() {
    return rawValueSetting<SettingsTab>(currentAppSettingsTabKey, SettingsTab::general);
}

GlobalSettingsView::GlobalSettingsView(QWidget* parent)
    : QWidget(parent), currentTab_(settings_window::currentAppSettingsTab()) {
    using namespace settings_window;
    setObjectName(QStringLiteral("globalSettingsView"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setAccessibleName(tr("Preferences"));
    // The tab bar takes the focus; the tab widget itself is no stop of its own.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setDocumentMode(true);
    general_ = new GeneralSettings;
    // The wrapping page exists for its margin, which keeps 12 pixels between the tab bar and the
    // form.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 12, 0, 0);
    pageLayout->addWidget(general_);
    tabs_->addTab(page, Icons::icon("gear"), tr("General"));
    tabs_->tabBar()->setObjectName(QStringLiteral("settingsTabBar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    layout->addWidget(tabs_);
    setFixedWidth(contentWidth);

    // Connected after addTab(), which makes the first tab current and would otherwise write the
    // setting during construction. The range check also covers the index -1 that Qt sends when no
    // tab is left.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        const auto& tabs = allCases<SettingsTab>();
        if (index >= 0 && index < int(tabs.size()) && tabs[size_t(index)] != currentTab_.get()) currentTab_.set(tabs[size_t(index)]);
    });
    currentTab_.onChange(this, [this] { refresh(); });
    refresh();
}

void GlobalSettingsView::refresh() {
    // Keeps setCurrentIndex() from reaching the handler above and writing the setting while it is
    // being read.
    const QSignalBlocker blocker(tabs_);
    const SettingsTab current = currentTab_.get();
    const auto& tabs = allCases<SettingsTab>();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == current) tabs_->setCurrentIndex(int(i));
    }
}

SettingsWindow::SettingsWindow() : QWidget(nullptr, auxiliaryWindowFlags()) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Preferences"));
    // An open settings window does not keep the application running after its last other window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    content_ = new GlobalSettingsView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    // Ties the window's size to the content's size hint, so it follows the pane's height and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    addCloseShortcut(this);
}

SettingsWindow& SettingsWindow::shared() {
    // The pointer turns null if the window is destroyed, and the next call then makes a new one.
    static QPointer<SettingsWindow> window;
    if (!window) window = new SettingsWindow;
    return *window;
}

void SettingsWindow::showWindow() { showCentred(&shared()); }

}  // namespace kn::ui
