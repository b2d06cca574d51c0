#pragma once
// The running version and, when the updater knows of a newer one, the notice that offers it.
//
// AppVersionAndUpdateLabel ("versionLabel") shows "Version <short version> (<build>)" (the build
// fainter) in the body size of the highly legible font, and below it, while the updater has an
// update that is not the running version, the UpdateAvailableNotice, which springs in and out
// (scale and fade). With reserveSpaceForUpdateNotice (the About window) the label grows by the
// notice's height; without it (the start window) the notice hangs 5 points below the label's lower
// edge and the label keeps its height. Each time the label comes into view it asks the updater,
// without any window, whether an update exists.
//
// UpdateAvailableNotice ("updateNotice") is a button drawn as a notice box: the symbol "gift" and
// "Update Available!" in mint, or "arrow.down.circle" and "Critical Update Available!" in orange;
// the tint's opacity is 0.14, 0.21 under the pointer. A click while offline only explains that the
// update needs the network ("Currently Offline"); otherwise it starts the user's check and then
// sends the signal "Clicked App Update Notice". It is disabled while no check can start.
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "app/foundation/application_information.hpp"

class QLabel;
class QVariantAnimation;

namespace kn {
class AppUpdater;
}

namespace kn::ui {

class EasedValue;

class AppUpdaterChanges;
class Network;

namespace update_notice_metrics {
inline constexpr double horizontalPadding = 10;
inline constexpr double verticalPadding = 6;
// Between the symbol and the text.
inline constexpr int rowSpacing = 8;
// Below the place the layout gives the notice.
inline constexpr int offset = 5;
inline constexpr double restingOpacity = 0.14;
inline constexpr double hoveredOpacity = 0.21;
// The hover animation: the default animation (0.35 s) at speed 1.5.
inline constexpr int hoverMilliseconds = 233;
// The spring of the notice's coming and going.
inline constexpr double springResponse = 0.5;
inline constexpr double springDampingFraction = 0.7;
}  // namespace update_notice_metrics

class UpdateAvailableNotice : public QAbstractButton {
    Q_OBJECT
public:
    explicit UpdateAvailableNotice(AppUpdater& updater, QWidget* parent = nullptr);

    bool isCritical() const;
    bool isHovered() const { return isHovered_; }
    // The opacity of the tint now (animated between the resting and the hovered one).
    double fillOpacity() const { return fillOpacity_; }
    Network& network() const { return *network_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Follows the updater: the text and symbol of the update, enabled while a check can start.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void setFillOpacity(double opacity);
    void clickedNotice();
    const char* symbol() const;

    AppUpdater& updater_;
    AppUpdaterChanges* changes_;
    Network* network_;
    EasedValue* hover_;
    bool isHovered_ = false;
    double fillOpacity_ = update_notice_metrics::restingOpacity;
};

class AppVersionAndUpdateLabel : public QWidget {
    Q_OBJECT
public:
    AppVersionAndUpdateLabel(bool reserveSpaceForUpdateNotice, AppUpdater& updater, QWidget* parent = nullptr);
    // Takes the notice along, which may live in the parent.
    ~AppVersionAndUpdateLabel() override;

    // "Version <short version> (<build>)" as rich text, the version at 0.8 and the build at 0.5 of
    // the colour; none unless both the short version and the build are known.
    static std::optional<QString> versionText(const ApplicationInformation& running, const QColor& secondary);

    bool reservesSpaceForUpdateNotice() const { return reserve_; }
    QLabel* versionLabel() const { return text_; }
    // The notice while it shows (also while it springs out); null otherwise.
    UpdateAvailableNotice* notice() const { return notice_; }

protected:
    bool event(QEvent* event) override;

private:
    void refreshText();
    void refreshNotice();
    void placeNotice();
    void probe();
    // The widget that holds the floating notice: the parent, so that the notice may hang below
    // the label; the label itself while it is a window of its own.
    QWidget* noticeHost();
    void setSlotHeight(int height);

    bool reserve_;
    AppUpdater& updater_;
    AppUpdaterChanges* changes_;
    QLabel* text_;
    QWidget* slot_;
    QPointer<UpdateAvailableNotice> notice_;
    QPointer<QVariantAnimation> slotAnimation_;
};

}  // namespace kn::ui
