#pragma once
// The font editors that host the companion plug-in, known by their bundle identifiers.
#include <optional>
#include <string>
#include <string_view>

namespace kn {

enum class FontEditor { glyphs3, glyphs4, robofont4 };

namespace font_editor {

inline constexpr FontEditor all[] = {FontEditor::glyphs3, FontEditor::glyphs4, FontEditor::robofont4};

// "G3", "G4" or "R4".
std::string_view rawValue(FontEditor editor);
// "Glyphs 3", "Glyphs 4" or "RoboFont 4".
std::string_view name(FontEditor editor);
std::string_view bundleIdentifier(FontEditor editor);
// The editor with that bundle identifier (compared exactly), or none.
std::optional<FontEditor> fromBundleIdentifier(std::string_view identifier);

}  // namespace font_editor

}  // namespace kn
