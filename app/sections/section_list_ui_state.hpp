#pragma once
// The section list's state in one proof window: which sections are selected and whose editor is
// open. It lives and dies with the window; it is neither saved with the document nor restored.
#include <optional>
#include <set>

#include "platform/native/core/uuid.hpp"

namespace kn {

struct SectionListUIState {
    std::set<Uuid> selectedSectionIDs;
    std::optional<Uuid> editingSectionID;
    friend bool operator==(const SectionListUIState&, const SectionListUIState&) = default;
};

}  // namespace kn
