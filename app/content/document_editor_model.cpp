/*
 * Decides which optional parts the document editor's menu shows. The copy check answers from the
 * linked file's type when that is a text type, and asks for the content's text only otherwise.
 */
#include "app/content/document_editor_model.hpp"

#include "app/content/text_input_editor_model.hpp"

namespace kn::content::document_editor {

bool showsInterpretationSection(LayoutType layout) { return text_input_editor::offersInterpretationChoice(layout); }

bool showsCopySection(const ContentContainer& content) {
    if (const auto location = content.recipe.documentFileURL(); location && url::fileExists(*location)) {
        const auto type = url::contentType(*location);
        if (type && type->conforms(ContentType::text())) return true;
    }
    return content.contentText() != nullptr;
}

}  // namespace kn::content::document_editor
