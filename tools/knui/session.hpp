#pragma once
// What a knui run records while it plays a script: alerts (answered by the script), console
// lines, user defaults written, Qt warnings and exceptions; and the document it prints.
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime/knui_hooks.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tools/knui/widgets.hpp"

namespace kn::ui {
class PendingAlert;
}

namespace kn::knui {

class Session {
public:
    // Installs the recorders (alerts hook, console sink, defaults observer, message handler).
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    WindowOrder& windows() { return windows_; }
    OpenedWindow& opened() { return opened_; }

    // The oldest alert still waiting for its answer.
    std::shared_ptr<ui::PendingAlert> pendingAlert();

    void recordError(const std::string& line);

    // The output document at this moment.
    nlohmann::ordered_json output();

private:
    WindowOrder windows_;
    OpenedWindow opened_;
    std::deque<std::shared_ptr<ui::PendingAlert>> pending_;
    nlohmann::ordered_json alerts_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json settings_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json console_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json errors_ = nlohmann::ordered_json::array();
    std::optional<UserDefaults::Observation> defaultsObservation_;
};

}  // namespace kn::knui
