/*
 * Turns changes of one user default into a model adapter's notifications; the adapter keeps the
 * observation token, so both end together.
 */
#include "app/runtime/user_default.hpp"

namespace kn::ui::detail {

std::shared_ptr<ModelAdapter> userDefaultSource(const std::string& key) {
    auto adapter = std::make_shared<ModelAdapter>();
    auto notify = adapter->callback();
    adapter->keep(std::make_shared<UserDefaults::Observation>(UserDefaults::standard().observe(
        key, [notify](const std::string&, const std::optional<DefaultsValue>&) { notify(); })));
    return adapter;
}

}  // namespace kn::ui::detail
