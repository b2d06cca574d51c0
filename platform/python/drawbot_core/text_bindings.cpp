// The text state of drawBot._core.
#include <pybind11/stl.h>

#include "platform/python/drawbot_core/bindings.hpp"
#include "platform/python/drawbot_core/drawing.hpp"
#include "platform/python/drawbot_core/font_lookup.hpp"

namespace py = pybind11;

namespace kn::drawbot {

namespace {

TextState& textState() { return Drawing::shared().state().text; }

}  // namespace

void bindText(py::module_& m) {
    // The family used in place of a name no installed font carries, for the caller's notice.
    m.def("fallbackFont", [](std::optional<std::string> nameOrPath) -> std::optional<std::string> {
        if (!nameOrPath) {
            textState().fallbackFont.reset();
            return std::nullopt;
        }
        auto found = lookupFont(*nameOrPath, 10);
        if (!found) throw DrawBotError("No font can be found for '" + *nameOrPath + "'.");
        textState().fallbackFont = found->font;
        if (found->substituted) return found->font.familyName();
        return std::nullopt;
    });
    m.def("lineHeight", [](std::optional<double> value) { textState().lineHeight = value; });
    m.def("tracking", [](double value) { textState().tracking = value; });
    m.def("hyphenation", [](bool value) { textState().hyphenation = value; });
    m.def("language", [](std::optional<std::string> value) { textState().language = value; });
    m.def("openTypeFeatures", [](const std::map<std::string, bool>& tags, bool reset) {
        auto& features = textState().features;
        if (reset) features.clear();
        for (const auto& [tag, on] : tags) features[tag] = on;
        return features;
    });
    m.def("tabs", [](const std::vector<double>& stops) { textState().tabs = stops; });
}

}  // namespace kn::drawbot
