#pragma once
// The settings window ("settingsWindow", "Preferences"): the preference panes in a tab view
// ("settingsTabs") whose selected tab is remembered under the user default
// "currentAppSettingsTab" (a missing or unknown value shows the General tab). The content is 520
// wide, the tab view inset by 40 at the sides and 30 above and below; the height follows the pane.
// The window is made once and kept; Edit ▸ Preferences… shows it again, centred.
#include <QWidget>

#include <array>
#include <string_view>

#include "app/coding/raw_value.hpp"
#include "app/runtime/binding.hpp"

class QTabWidget;

namespace kn::ui {

class GeneralSettings;

enum class SettingsTab { general };

}  // namespace kn::ui

namespace kn {
template <>
struct RawValues<ui::SettingsTab> {
    static constexpr std::string_view typeName = "Tabs";
    static constexpr std::array table{std::pair{ui::SettingsTab::general, std::string_view("general")}};
};
}  // namespace kn

namespace kn::ui {

namespace settings_window {
inline constexpr const char* currentAppSettingsTabKey = "currentAppSettingsTab";
inline constexpr int contentWidth = 520;
inline constexpr int horizontalInset = 40;
inline constexpr int verticalInset = 30;
Binding<SettingsTab> currentAppSettingsTab();
}  // namespace settings_window

// The window's content.
class GlobalSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit GlobalSettingsView(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    GeneralSettings* generalSettings() const { return general_; }

private:
    void refresh();

    Binding<SettingsTab> currentTab_;
    QTabWidget* tabs_;
    GeneralSettings* general_;
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // The application's one settings window, made on first use.
    static SettingsWindow& shared();
    // Shows it, centred (the opener of Edit ▸ Preferences…).
    static void showWindow();

    GlobalSettingsView* content() const { return content_; }

private:
    SettingsWindow();
    GlobalSettingsView* content_;
};

}  // namespace kn::ui
