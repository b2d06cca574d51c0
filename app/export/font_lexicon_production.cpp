/*
 * Turns a lexicon order into lexicons in two rounds of executor jobs, the calling thread waiting
 * for the results of each round. The first round measures, the second scales what the first made,
 * so it cannot start earlier. Jobs read the order and the first round's lexicons by reference,
 * which is why both have to stay in place until the round's results are in. After a stop the jobs
 * still report, but with an empty result, so the caller gets only what was finished.
 */
#include "app/export/font_lexicon_production.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/foundation/console.hpp"
#include "app/foundation/number_formatters.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "platform/native/tasks/channel.hpp"

namespace kn::font_lexicon_production {

namespace {

using Produced = std::pair<FontLexiconRequirements, std::optional<FontLexicon>>;

// Runs the jobs on the executor and stores each result as it arrives, in the order they finish;
// a later result replaces an earlier one under an equal requirement.
FontLexicons runGroup(std::vector<std::function<Produced()>> jobs, Executor& executor) {
    Channel<Produced> results;
    for (auto& job : jobs) {
        executor.post([results, job = std::move(job)] { results.send(job()); });
    }
    FontLexicons lexicons;
    // Moving the jobs out above left the vector's size unchanged, so it still tells how many
    // results are due. A job with nothing to give must send an empty result all the same, or the
    // count would not be reached.
    for (size_t received = 0; received < jobs.size(); ++received) {
        auto result = results.receive();
        if (!result) break;
        if (result->second) lexicons.insert_or_assign(result->first, std::move(*result->second));
    }
    return lexicons;
}

}  // namespace

std::string missingInitialLexiconMessage(const FontLexiconRequirements& requirement, const std::set<double>& sizes) {
    std::string line = "Missing an initial font lexicon for " + requirement.proofFontID.uuidString() + " " +
                       (requirement.slantedSideBearings ? "slanted" : "vertical") + " at " +
                       floating_point::shortestText(requirement.fontSize) + "pt from which to derive those for font sizes [";
    bool first = true;
    for (double size : sizes) {
        if (!first) line += ", ";
        first = false;
        line += "\"" + floating_point::plainDecimalString(size) + "\"";
    }
    return line + "]";
}

FontLexicons initialLexicons(const FontLexiconOrder& order, Executor& executor, std::stop_token stop) {
    std::vector<std::function<Produced()>> jobs;
    for (const auto& requirement : order.initialRequirements) {
        const auto font = order.proofFontsByID.find(requirement.proofFontID);
        if (font == order.proofFontsByID.end()) {
            console::printLine("Somehow there’s no proof font matching the id " + requirement.proofFontID.uuidString() +
                               " to fulfill a font lexicon order.");
            continue;
        }
        // The key has to match the mode and font under which the order filed the glyphs; without
        // an entry the lexicon is made with no distilled content.
        const SlantedSBAwareValue<Uuid> key{requirement.slantedSideBearings ? SideBearingMode::slantedSideBearings
                                                                            : SideBearingMode::verticalSideBearings,
                                            requirement.proofFontID};
        // The font is a reference into the order's map, the requirement a copy. The stop is
        // checked on both sides of the slow build: before it to skip the work, after it to drop a
        // lexicon finished too late.
        jobs.push_back([&order, &proofFont = font->second, key, requirement, stop]() -> Produced {
            if (stop.stop_requested()) return {requirement, std::nullopt};
            const auto content = order.distilledContentByFont.find(key);
            std::optional<DistilledContent> distilled;
            if (content != order.distilledContentByFont.end()) distilled = content->second;
            auto lexicon = proofFont.makeFontLexicon(distilled, requirement.slantedSideBearings, order.slantOrigin,
                                                     requirement.fontSize);
            if (stop.stop_requested()) return {requirement, std::nullopt};
            return {requirement, std::move(lexicon)};
        });
    }
    return runGroup(std::move(jobs), executor);
}

FontLexicons derivedLexicons(const FontLexiconOrder& order, const FontLexicons& initial, Executor& executor,
                             std::stop_token stop) {
    std::vector<std::function<Produced()>> jobs;
    for (const auto& [base, sizes] : order.derivedSizes) {
        if (sizes.empty()) continue;
        const auto lexicon = initial.find(base);
        // A base is missing when its build failed or was stopped; its further sizes are then
        // skipped, the others still made.
        if (lexicon == initial.end()) {
            console::printLine(missingInitialLexiconMessage(base, sizes));
            continue;
        }
        for (double size : sizes) {
            FontLexiconRequirements requirement = base;
            requirement.fontSize = size;
            // Only the size differs from the base: 12 pt slanted with sizes 10.25 and 14 gives two
            // jobs, both slanted, reading the same 12 pt lexicon.
            jobs.push_back([&source = lexicon->second, requirement, stop]() -> Produced {
                if (stop.stop_requested()) return {requirement, std::nullopt};
                return {requirement, source.resized(requirement.fontSize, false, stop)};
            });
        }
    }
    return runGroup(std::move(jobs), executor);
}

FontLexicons merged(FontLexicons initial, const FontLexicons& derived) {
    // Both sides can hold one requirement: if one section has sizes 12 and 14 and another starts
    // at 14, the same font at 14 is measured and also scaled. try_emplace keeps the measured one.
    for (const auto& [requirement, lexicon] : derived) initial.try_emplace(requirement, lexicon);
    return initial;
}

FontLexicons produce(const FontLexiconOrder& order, Executor& executor, std::stop_token stop) {
    auto initial = initialLexicons(order, executor, stop);
    const auto derived = derivedLexicons(order, initial, executor, stop);
    // Moving the initial lexicons is possible only now, as the jobs of the second round referred
    // to them.
    return merged(std::move(initial), derived);
}

}  // namespace font_lexicon_production
