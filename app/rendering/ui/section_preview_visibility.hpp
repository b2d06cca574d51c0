#pragma once
// Whether a section editor shows the live preview: only while the application lays out exports
// itself ("useLayoutEngineExporter", true when not stored) and fonts are updated automatically
// ("autoUpdateFont", true when not stored).
namespace kn::section_preview {

inline constexpr const char* useLayoutEngineExporterKey = "useLayoutEngineExporter";

bool previewEnabled();

}  // namespace kn::section_preview
