#pragma once
// The About window ("aboutWindow", "About Kerniva", 400 wide): the application's icon, name and
// version (with room for the update notice), the credit line and the engraved autograph, the four
// links (website, FAQ, learning resources, contact), the buttons of the acknowledgements and the
// terms of use, the wrench of the troubleshooting tools and the copyright line. Made on first use
// and kept; Help ▸ About Kerniva shows it again, centred. It cannot be resized, minimised or
// maximised.
//
// The troubleshooting tools are six switches stored as user defaults that turn debugging aids on
// in other parts of the application.
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "app/runtime/binding.hpp"

class QMenu;

namespace kn::shell {

namespace about_window {

inline constexpr int contentWidth = 400;
inline constexpr int sidePadding = 20;
inline constexpr int stackSpacing = 24;
inline constexpr int appIconSide = 96;
inline constexpr double appNameSize = 18;
inline constexpr int autographWidth = 173;
inline constexpr int autographHeight = 44;
inline constexpr int footerPadding = 10;

inline constexpr const char* troubleshootingTitle = "Troubleshooting Tools";
inline constexpr const char* troubleshootingCaption =
    "Please only turn these on while you troubleshoot an issue together with the developer.";

// One switch of the troubleshooting tools, in menu order.
struct TroubleshootingTool {
    const char* objectName;
    const char* title;
    ui::Binding<bool> value;
};
std::vector<TroubleshootingTool> troubleshootingTools();

// "© YEAR HOLDER", from the build's settings.
std::string copyrightNotice();
// The credit line under the version.
std::string creditLine();

// The application's icon from the icon theme folder beside the program (the window icon when it
// is missing), `side` points square at the screen's `ratio`.
QPixmap applicationIcon(int side, double ratio);

}  // namespace about_window

// The wrench that opens the troubleshooting tools ("troubleshootingMenu").
class TroubleshootingMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit TroubleshootingMenuButton(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fill(QMenu* menu);
};

// The engraved autograph: the artwork drawn as a template in the foreground colour.
class MySignature : public QWidget {
    Q_OBJECT
public:
    explicit MySignature(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class AboutThisAppWindow : public QWidget {
    Q_OBJECT
public:
    // The one window, made on first use.
    static AboutThisAppWindow& shared();
    // Shows it, centred (the opener of Help ▸ About).
    static void showWindow();

private:
    AboutThisAppWindow();
};

}  // namespace kn::shell
