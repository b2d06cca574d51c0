#pragma once
// A linked document: the recipe of a section that shows a document file's text, the files such a
// recipe accepts, and how their text is taken out of them.
#include <optional>
#include <string>
#include <vector>

#include "app/content/text_caches.hpp"
#include "app/design/content_kinds.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/typography/case_transformation_options.hpp"
#include "app/typography/distilled_content.hpp"
#include "app/values/linked_file.hpp"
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
    // Never stored: whether the linked file may be read. A proof read from a file or a pasted
    // section that names a file outside the proof's folder, which the user did not allow for the
    // proof, gets false; until the user allows it (`allowFile`), the file is not read and the
    // section has only the archived text.
    bool fileAllowed = true;

    // Any text type, Word documents in Office Open XML, Word 97 to 2003 documents: in this order.
    static const std::vector<ContentType>& supportedFileTypes();

    // The text: the text cache's, else the missing-file store's, else the archived text. Without a
    // file, or with a file not allowed, the archived text.
    SharedText documentText() const;

    // {"file" only when set, "interpretation", "keepLineBreaks": false only when false}. The
    // archived text is written by the section's content, not here.
    void encode(Encoder& encoder) const;
    // An object; an unreadable "file", "interpretation" or "keepLineBreaks" takes its default. With
    // access rules in the user information (linked_file::accessKey), the file is allowed only when
    // they allow it.
    static DocumentContent decode(const Decoder& decoder);

    // Whether the section names a file that it may not read yet.
    bool awaitsPermission() const { return file && !fileAllowed; }

    DistilledContent distilledContent(CaseTransformationType caseTransformation,
                                      const std::optional<Locale>& locale) const;

    friend bool operator==(const DocumentContent&, const DocumentContent&) = default;
};

// The file's text, or none when it gives none. Rich text, RTFD and Word documents go through the
// document reader; when it refuses the file, and for every other type, the file is read as plain
// text. Failures print a console line; nothing is thrown.
std::optional<std::string> extractDocumentText(const url::Url& url);

}  // namespace kn::content
