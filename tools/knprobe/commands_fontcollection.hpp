#pragma once
// The report of a proof's font collection that the font-collection and proof fonts commands print.
#include <vector>

#include "app/fonts/proof_font_collection.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

// {"written" (keys sorted), "order", "defaultIndex", "defaultStyle", "slantOrigin", ... ,
// "permanentIDRequests"}; "added" gives the indexes of the added fonts.
Json fontCollectionReport(const ProofFontCollection& collection, const std::vector<Uuid>& added = {});

}  // namespace kn::probe
