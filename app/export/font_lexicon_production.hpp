#pragma once
// Production of the font lexicons of a lexicon order: one measured lexicon per initial
// requirement, built in parallel, then the further sizes scaled from them without measuring
// glyphs again, merged so that a measured lexicon is never replaced by a scaled one.
#include <stop_token>
#include <unordered_map>

#include "app/export/font_lexicon_requirements.hpp"
#include "app/typography/font_lexicon.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

using FontLexicons = std::unordered_map<FontLexiconRequirements, FontLexicon>;

namespace font_lexicon_production {

// One job per initial requirement on the executor; results are collected as they finish. A font
// whose lexicon cannot be made, or a build that sees the stop, gives none.
FontLexicons initialLexicons(const FontLexiconOrder& order, Executor& executor, std::stop_token stop = {});

// One job per further size of each initial requirement, scaling a copy of its lexicon.
FontLexicons derivedLexicons(const FontLexiconOrder& order, const FontLexicons& initial, Executor& executor,
                             std::stop_token stop = {});

// The initial lexicons, plus each derived one whose requirement they lack.
FontLexicons merged(FontLexicons initial, const FontLexicons& derived);

// The three steps, one after another.
FontLexicons produce(const FontLexiconOrder& order, Executor& executor, std::stop_token stop = {});

// "Missing an initial font lexicon for <id> slanted at 12.0pt from which to derive those for font
// sizes [\"10.25\", \"14\"]".
std::string missingInitialLexiconMessage(const FontLexiconRequirements& requirement, const std::set<double>& sizes);

}  // namespace font_lexicon_production

}  // namespace kn
