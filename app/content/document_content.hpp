#pragma once
// A linked document: the recipe of a section that shows a document file's text, the files such a
// recipe accepts, and how their text is taken out of them.
#include <optional>
#include <string>
#include <vector>

#include "app/design/content_kinds.hpp"
#include "app/content/text_caches.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/values/linked_file.hpp"
#include "app/typography/case_transformation_options.hpp"
#include "app/typography/distilled_content.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn::content {

struct DocumentContent {
    // Never stored: every value made or read has its own.
    Uuid id = Uuid::random();
    std::optional<LinkedFile> file;
    StringInterpretation interpretation = StringInterpretation::text;
    // The text the proof document last stored for the section (its "result"): the last fallback.
    std::optional<std::string> archivedText;
    // Whether line breaks start new lines; unset counts as true.
    std::optional<bool> keepLineBreaks;

    // Any text type, Word documents in Office Open XML, Word 97 to 2003 documents: in this order.
    static const std::vector<ContentType>& supportedFileTypes();

    // The text: the text cache's, else the missing-file store's, else the archived text. Without a
    // file, the archived text.
    SharedText documentText() const;

    // {"file" only when set, "interpretation", "keepLineBreaks": false only when false}. The
    // archived text is written by the section's content, not here.
    void encode(Encoder& encoder) const;
    // An object; an unreadable "file", "interpretation" or "keepLineBreaks" takes its default.
    static DocumentContent decode(const Decoder& decoder);

    DistilledContent distilledContent(CaseTransformationType caseTransformation,
                                      const std::optional<Locale>& locale) const;

    friend bool operator==(const DocumentContent&, const DocumentContent&) = default;
};

// The file's text, or none when it gives none. Rich text, RTFD and Word documents go through the
// document reader; when it refuses the file, and for every other type, the file is read as plain
// text. Failures print a console line; nothing is thrown.
std::optional<std::string> extractDocumentText(const url::Url& url);

}  // namespace kn::content
