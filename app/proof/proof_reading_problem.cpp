/*
 * Turns an exception from reading a proof into a sentence for the reader plus the technical
 * details. readingProblem picks the sentence by the type of the error. For decoding errors it goes
 * through decodingExplanation, which has placeInProof translate the coding path into words such as
 * "the font sizes of section 1". The path is first cut into keys and indexes by pieces, and only
 * the parts that mean something to a reader are kept.
 */
#include "app/proof/proof_reading_problem.hpp"

#include <optional>
#include <vector>

#include "app/coding/coding_error.hpp"
#include "app/content/content_step.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/core/error.hpp"

namespace kn::proof_document {

namespace {

// One key of a coding path with the array index behind it, if there is one. The key is empty for
// an index that has no key of its own.
struct PathPiece {
    std::string key;
    std::optional<size_t> index;
};

// "sections[0].design.fontSizes" as its keys, each with the index that follows it.
std::vector<PathPiece> pieces(const std::string& path) {
    // The example above gives "sections" with index 0, then "design" and "fontSizes" without one.
    std::vector<PathPiece> result;
    size_t at = 0;
    while (at < path.size()) {
        if (path[at] == '.') {
            ++at;
            continue;
        }
        if (path[at] == '[') {
            const size_t end = path.find(']', at);
            // An unclosed bracket ends the reading, and the pieces found so far are still
            // returned.
            if (end == std::string::npos) break;
            size_t index = 0;
            // Empty brackets count as no number. They are skipped, as are brackets with anything
            // but digits inside.
            bool digits = end > at + 1;
            for (size_t i = at + 1; i < end; ++i) {
                if (path[i] < '0' || path[i] > '9') {
                    digits = false;
                    break;
                }
                index = index * 10 + size_t(path[i] - '0');
            }
            if (digits) {
                // An index with no key before it, or a second one as in "a[0][1]", gets a piece
                // with an empty key, so the first index is not overwritten.
                if (result.empty() || result.back().index) result.push_back({});
                result.back().index = index;
            }
            at = end + 1;
            continue;
        }
        // The character here is neither a dot nor an opening bracket, so the key has at least one
        // character and the loop moves on.
        const size_t end = path.find_first_of(".[", at);
        result.push_back({path.substr(at, end == std::string::npos ? std::string::npos : end - at), std::nullopt});
        at = end == std::string::npos ? path.size() : end;
    }
    return result;
}

// "fontSizes" as "font sizes".
std::string words(const std::string& key) {
    // Only ASCII capitals and underscores are changed; other bytes pass through, which keeps UTF-8
    // text intact.
    std::string text;
    for (char c : key) {
        if (c >= 'A' && c <= 'Z') {
            if (!text.empty()) text += ' ';
            text += char(c - 'A' + 'a');
        } else if (c == '_') {
            text += ' ';
        } else {
            text += c;
        }
    }
    return text;
}

// Places are worded in lower case for use inside a sentence, and this adapts them to its start.
// Text that does not begin with an ASCII small letter stays as it is.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

// The text after "invalid <type> value " of a refused raw value ("spiral").
std::optional<std::string> refusedValue(const std::string& description) {
    const auto invalid = description.find("from invalid ");
    if (invalid == std::string::npos) return std::nullopt;
    const auto value = description.find(" value ", invalid);
    if (value == std::string::npos) return std::nullopt;
    // The 7 is the length of " value " with both blanks. The search for it starts at "from invalid
    // ", so the same word earlier in the description does not mislead it.
    std::string text = description.substr(value + 7);
    if (text.empty()) return std::nullopt;
    return text;
}

std::string decodingExplanation(const DecodingError& error) {
    const std::string path = error.codingPath().text();
    const std::string& description = error.debugDescription();
    using Kind = DecodingError::Kind;
    // An empty path means that the failure concerns the file as a whole. The rfind from position 0
    // tests for a prefix, so the phrase must open the description.
    if (path.empty() && description.rfind("The given data was not valid JSON", 0) == 0) {
        return "The file is damaged or is not a proof: its text cannot be read as one.";
    }
    const std::string place = placeInProof(path);
    switch (error.kind()) {
        case Kind::dataCorrupted:
            // A readable value that is not known gets its own sentence naming it, as that tells
            // the reader more than a general failure.
            if (const auto value = refusedValue(description)) {
                return capitalised(place) + " is \u201c" + *value + "\u201d, which this version of Kerniva does not know.";
            }
            return capitalised(place) + " cannot be read.";
        case Kind::typeMismatch:
            return capitalised(place) + " cannot be read: the file holds something else there.";
        case Kind::keyNotFound:
            return "Something every proof holds is missing from " + place + ".";
        case Kind::valueNotFound:
            return capitalised(place) + " cannot be read: the file holds no value there.";
    }
    // Reached only for a kind that the cases above do not name.
    return capitalised(place) + " cannot be read.";
}

}  // namespace

// The first keys choose an owner, and next marks where the search for the affected detail begins.
// "fonts.styles[2].name" has the owner "font style 3" and gives "the name of font style 3".
std::string placeInProof(const std::string& codingPath) {
    const auto all = pieces(codingPath);
    if (all.empty()) return "the proof";
    std::string owner;
    size_t next = 0;
    if (all[0].key == "sections") {
        if (all[0].index) {
            // Indexes count from 0 and readers from 1, so "sections[0]" is section 1.
            owner = "section " + std::to_string(*all[0].index + 1);
        } else {
            owner = "the sections";
        }
        next = 1;
    } else if (all[0].key == "fonts") {
        owner = "the fonts";
        next = 1;
        if (all.size() > 1 && all[1].key == "styles") {
            owner = all[1].index ? "font style " + std::to_string(*all[1].index + 1) : "the font styles";
            next = 2;
        }
    } else if (all[0].key == "settings") {
        owner = "the proof settings";
        next = 1;
    } else if (all[0].key == "info") {
        owner = "the proof's information";
        next = 1;
    } else {
        // Here next stays 0, so an unlisted top-level key becomes the detail itself: "version"
        // gives "the version of the proof".
        owner = "the proof";
    }
    // What in it: the last key below the owner; the content and design stand for their parts.
    std::string what;
    // Later keys replace earlier ones, so "design.fontSizes" ends as "fontSizes". Only "content"
    // and "recipe" stop the walk, as their inner steps would tell a reader little:
    // "sections[1].recipe.steps[0]" gives "the content of section 2".
    for (size_t i = next; i < all.size(); ++i) {
        if (all[i].key.empty()) continue;
        what = all[i].key;
        if (what == "content" || what == "recipe") {
            what = "content";
            break;
        }
    }
    if (what.empty()) return owner;
    return "the " + words(what) + " of " + owner;
}

// The order of the checks matters: specific error types are tried before the general ones, so the
// most telling sentence wins. The details keep the exception's own text in all cases, whatever the
// explanation says.
ReadingProblem readingProblem(const std::exception& error) {
    ReadingProblem problem{.explanation = {}, .details = error.what()};
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error)) {
        problem.explanation = decodingExplanation(*decoding);
    } else if (const auto* known = dynamic_cast<const Error*>(&error)) {
        if (dynamic_cast<const content::ContentStepError*>(&error)) {
            problem.explanation = "The content of a section is none that Kerniva reads (a text, a document or all glyphs).";
        } else if (const auto* document = dynamic_cast<const ProofDocumentError*>(&error)) {
            // A file refused unread for its size says so; any other is no proof.
            problem.explanation = document->code() == static_cast<int64_t>(ProofDocumentError::Code::tooLarge)
                                      ? std::string(known->what())
                                      : "The file is empty or is not a proof.";
        } else if (dynamic_cast<const WithoutOwnMessage*>(&error)) {
            // Its text only names the error's type and number.
            problem.explanation = "The file could not be read as a proof.";
        } else {
            // The application's errors with messages of their own say it in the reader's words
            // ("This proof was saved by a newer version of Kerniva, …").
            problem.explanation = known->what();
        }
    } else {
        // Exceptions from outside the application's own error types get a general sentence, as
        // their text is not written for readers.
        problem.explanation = "The file could not be read as a proof.";
    }
    return problem;
}

}  // namespace kn::proof_document
