#pragma once
// The refresh of the stored font information of a proof's fonts: font files only, the font data
// cache first, the other files opened through the layout engine's font cache and read in parallel.
// Nothing of it runs on the calling thread and no worker waits for another.
#include <functional>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

using FontInfoRefreshCompletion = std::function<void(std::vector<ProofFont>)>;

// Reads the font information of the fonts on `background` and hands the list, in the same order
// and with the same identifiers, to `completion` on `resultQueue`. Project styles, fonts without a
// file and fonts whose file is gone or cannot be opened keep what they had.
void refreshFontInfo(std::vector<ProofFont> fonts, Executor& background, Executor& resultQueue,
                     FontInfoRefreshCompletion completion);

}  // namespace kn
