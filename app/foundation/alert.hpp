#pragma once
// Simple alerts: a message, an informative text, a style and the buttons' titles. showAlert returns
// at once; the alert is handed to the installed presenter on the main queue (at once, on the
// calling thread, when no main queue is installed). The interface installs a presenter that shows
// a dialog; tools and tests install their own (a line on standard error, a record).
#include <functional>
#include <string>
#include <vector>

namespace kn {

enum class AlertStyle { warning, informational, critical };

struct Alert {
    std::string message;
    std::string informativeText;
    AlertStyle style = AlertStyle::warning;
    std::vector<std::string> buttons;  // empty: one "OK" button

    friend bool operator==(const Alert&, const Alert&) = default;
};

using AlertPresenter = std::function<void(const Alert&)>;

// Installs the presenter (nullptr: alerts are only printed as console lines).
void setAlertPresenter(AlertPresenter presenter);

void showAlert(Alert alert);
void showAlert(std::string message, std::string informativeText, AlertStyle style);

}  // namespace kn
