/*
 * Holds the table of window openers that registrars fill and findWindow() searches, together with
 * the flag that marks a driven process. Lookups return copies of the name and opener, so a later
 * registration does not affect a result already handed out.
 */
#include "app/runtime/knui_hooks.hpp"

#include <map>
#include <stdexcept>
#include <string>

#include "platform/native/desktop/handoff.hpp"

namespace kn::knui {

namespace {

// Function-local tables: registrars in other libraries run during static initialisation.
std::map<std::string, Opener>& windows() {
    static std::map<std::string, Opener> table;
    return table;
}

bool& driven() {
    static bool value = false;
    return value;
}

}  // namespace

WindowRegistrar::WindowRegistrar(std::string nameOrPrefix, Opener opener) {
    windows()[std::move(nameOrPrefix)] = std::move(opener);
}

std::optional<std::pair<RegisteredWindow, std::string>> findWindow(const std::string& name) {
    const auto& table = windows();
    // A name that itself ends in ":" goes to the prefix search, where its own registration matches
    // with an empty argument.
    if (auto exact = table.find(name); exact != table.end() && !name.ends_with(':')) {
        return std::pair{RegisteredWindow{exact->first, exact->second}, std::string{}};
    }
    const std::map<std::string, Opener>::value_type* best = nullptr;
    for (const auto& entry : table) {
        if (!entry.first.ends_with(':') || !name.starts_with(entry.first)) continue;
        // With "a:" and "a:b:" registered, "a:b:2" finds "a:b:" and leaves the argument "2".
        if (!best || entry.first.size() > best->first.size()) best = &entry;
    }
    if (!best) return std::nullopt;
    return std::pair{RegisteredWindow{best->first, best->second}, name.substr(best->first.size())};
}

std::vector<std::string> registeredWindowNames() {
    std::vector<std::string> names;
    for (const auto& entry : windows()) names.push_back(entry.first);
    return names;
}

bool isDriven() { return driven(); }
void setDriven(bool value) {
    driven() = value;
    // Driven, the application hands nothing to the desktop: it only notes what it would.
    desktop::setHandoffsNotedOnly(value);
}

size_t sectionIndexArgument(const OpenRequest& request) {
    try {
        size_t used = 0;
        const size_t index = std::stoul(request.argument, &used);
        // The whole argument must be consumed: "2x" converts to 2 but uses one of two characters,
        // so it ends in the error below, as do the conversion failures caught here.
        if (used == request.argument.size()) return index;
    } catch (const std::logic_error&) {
    }
    throw std::runtime_error("no section \"" + request.argument + "\"");
}

}  // namespace kn::knui
