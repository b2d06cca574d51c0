#pragma once
// The arrangement of the page header, one for every page of a proof: the whole header on one line,
// or the section information on a second line below the font information. Stored as its raw text.
#include <array>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"
#include "app/foundation/proof_header.hpp"

namespace kn::ProofHeader {

enum class Layout { singleLine, multiLine };

}  // namespace kn::ProofHeader

namespace kn {

template <>
struct RawValues<ProofHeader::Layout> {
    static constexpr std::string_view typeName = "ProofHeader.Layout";
    static constexpr std::array table{std::pair{ProofHeader::Layout::singleLine, std::string_view("singleLine")},
                                      std::pair{ProofHeader::Layout::multiLine, std::string_view("multiLine")}};
};

}  // namespace kn
