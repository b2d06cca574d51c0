#pragma once
// Alerts of the interface: run() asks and waits (in a nested event loop) for the button clicked;
// open() shows the alert on its window and calls back with the button. install() makes them the
// presenter of kn::showAlert. Every alert shows as a dialog ("alert"); a hook (the knui driver,
// tests) sees each one and may answer it, at once or later, which clicks its button. The popovers
// open while an alert shows outlive it (ModalSession).
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/alert.hpp"

namespace kn::ui {

// An alert waiting for its answer.
class PendingAlert {
public:
    PendingAlert(kn::Alert alert, QWidget* parent, std::function<void(const std::string&)> onAnswer);

    const kn::Alert& alert() const { return alert_; }
    // The buttons' titles as shown: the alert's, or "OK" when it names none. The first is the default.
    const std::vector<std::string>& buttons() const { return buttons_; }
    QWidget* parent() const { return parent_.data(); }
    bool isAnswered() const { return answered_; }
    // Clicks the button with the title; false (and nothing happens) for an unknown title or an
    // alert already answered.
    bool answer(const std::string& button);

private:
    kn::Alert alert_;
    std::vector<std::string> buttons_;
    QPointer<QWidget> parent_;
    std::function<void(const std::string&)> onAnswer_;
    bool answered_ = false;
};

class Alerts {
public:
    // Sees every alert as it shows; nullptr removes it.
    using Hook = std::function<void(const std::shared_ptr<PendingAlert>&)>;
    static void setHook(Hook hook);
    static bool hasHook();

    // Shows the alert and returns the title of the button clicked (Escape gives "Cancel" when
    // there is such a button, else the last one), or the hook's answer.
    static std::string run(QWidget* parent, const kn::Alert& alert);
    // The same with an accessory widget (a form) below the texts; the alert owns it.
    static std::string run(QWidget* parent, const kn::Alert& alert, QWidget* accessory);
    // Shows the alert on the parent's window and returns at once; the callback (optional) gets the
    // title of the button clicked.
    static void open(QWidget* parent, const kn::Alert& alert, std::function<void(const std::string&)> callback = {});
    // The same with an accessory widget below the texts (the alert owns it); an answer from the
    // dialog or the hook settles both.
    static void open(QWidget* parent, const kn::Alert& alert, QWidget* accessory,
                     std::function<void(const std::string&)> callback);
    // Installs open() (on the window in front: the last one activated, or a window shown since)
    // as the presenter of kn::showAlert.
    static void install();

    // The buttons' titles shown for an alert.
    static std::vector<std::string> buttonTitles(const kn::Alert& alert);
};

}  // namespace kn::ui
