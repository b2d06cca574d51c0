#pragma once
// A typesetter with exact, font-free numbers, for tests and probes: every UTF-16 unit is W wide
// except LF, CR and U+2029, which end a line and take no width; lines break greedily after spaces
// (the longest prefix ending after a space, at a forced break or at the text's end whose width
// without its trailing spaces fits, and at least one unit, never half a surrogate pair); every line
// is H high and lines are kept while their bottom is within the box and the line limit allows.
// Vertical directions run lines along the box's height.
#include "app/layout/typesetting_engine.hpp"

namespace kn {

class FixedAdvanceEngine : public TypesettingEngine {
public:
    FixedAdvanceEngine(double advance, double lineHeight) : advance_(advance), lineHeight_(lineHeight) {}

    TypesettingResult typeset(const text::AttributedString& string, Size containerSize, int64_t lineLimit,
                              WritingDirection writingDirection) override;

private:
    double advance_;
    double lineHeight_;
};

}  // namespace kn
