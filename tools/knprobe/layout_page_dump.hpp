#pragma once
// The page dump of the layout engine's knprobe commands: a configuration and its laid-out pages,
// each box with what the renderer draws of it and whether its text overflows its frame.
#include <memory>
#include <string>
#include <vector>

#include "app/layout/layout_page.hpp"
#include "app/layout/text_layout_config.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn {
struct RenderJob;
class TypesettingEngine;
}  // namespace kn

namespace kn::probe {

Json pageDump(const TextLayoutConfig& config, const std::vector<LayoutPage>& pages);

struct PageDump {
    TextLayoutConfig config;
    std::vector<LayoutPage> pages;
};

// Reads a dump (file, or JSON text starting with "{"): frames, styles, strings, roles, slots and
// trailing hyphens; the runs are made again from each box's style. ProbeError when it does not decode.
PageDump readPageDump(const std::string& argument);

// Draws pages of the configuration's page size with the page renderer: every page into a PDF, or
// one page (by index) into a PNG at 2 pixels a point on white. ProbeError for another extension, a
// page size not above 0 or a file that cannot be written.
void drawPages(const std::vector<LayoutPage>& pages, const TextLayoutConfig& config, const std::string& out,
               size_t pngPage = 0);

// A stored value given as JSON text (starting with "{") or as a file holding it; ProbeError with the
// decoding error's description when it does not decode.
std::string jsonArgumentText(const std::string& argument);

// A render job given as JSON text or a file (jsonArgumentText); ProbeError with the decoding error's
// description when it does not decode.
RenderJob readRenderJob(const std::string& argument);

// The engine an --engine option names: "text" or "fixed:W,H" (both above 0); ProbeError otherwise.
std::unique_ptr<TypesettingEngine> engineFromOption(const std::string& option);

}  // namespace kn::probe
