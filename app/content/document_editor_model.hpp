#pragma once
// The model of a section's document editor: the texts of its file button, and when its menu holds
// the interpretation choice and the copy-to-typed-text button. The interpretation choice itself is
// text_input_editor::chooseInterpretation; the copy is ContentContainer::copyContentToTextInput.
#include "app/content/content_container.hpp"

namespace kn::content::document_editor {

inline constexpr const char* customCTA = "Choose a Text Document\u2026";
inline constexpr const char* replaceCTA = "Choose a Different Text Document\u2026";
inline constexpr const char* message = "Choose a text document file.";
inline constexpr const char* interpretationPickerTitle = "Interpret the document content as:";
inline constexpr const char* copyButtonTitle = "Copy Content to Text Input";
// A linked file that the proof may not read yet: "%1" is the file's name.
inline constexpr const char* permissionNotice =
    "\u201c%1\u201d is not read until you allow it: the proof or this section came from elsewhere.";
inline constexpr const char* allowButtonTitle = "Allow";

// Whether the menu offers how the document is read: the layout supports two or more readings.
bool showsInterpretationSection(LayoutType layout);
// Whether the menu offers the copy: a linked file that exists and is a text type (not read), or
// else a text from the file, the missing-file store or the archived text.
bool showsCopySection(const ContentContainer& content);

}  // namespace kn::content::document_editor
