#pragma once
// Why a proof file could not be read, in a designer's words: what is wrong and where in the proof
// (which section, which font style), never the coder's own text. The technical text is kept apart
// for the console.
#include <exception>
#include <string>

namespace kn::proof_document {

struct ReadingProblem {
    std::string explanation;  // for the alert: "Section 1 has the layout “spiral”, which …"
    std::string details;      // the error's own text, for the console
};

ReadingProblem readingProblem(const std::exception& error);

// Where a coding path points in a proof, as a designer names it: "sections[0].layout" is "the
// layout of section 1", "fonts.styles[2]" "font style 3", the root "the proof".
std::string placeInProof(const std::string& codingPath);

}  // namespace kn::proof_document
