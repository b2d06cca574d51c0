/*
 * Supplies the fixed picker order and the user's layout for new sections.
 */
#include "app/design/layout_type.hpp"

#include "platform/native/settings/user_defaults.hpp"

namespace kn::layout_type {

// Listed by hand, apart from the declaration order; a new layout appears here only once it is
// added.
const std::vector<LayoutType>& menuOrder() {
    static const std::vector<LayoutType> order{LayoutType::simple,          LayoutType::waterfall,
                                               LayoutType::columns,         LayoutType::styleComparison,
                                               LayoutType::image,           LayoutType::glyphGrid};
    return order;
}

LayoutType layoutForNewSections() {
    const auto stored = UserDefaults::standard().string(layoutForNewSectionsKey);
    if (!stored) return LayoutType::simple;
    // A text such as "grid" matches no raw value and ends as simple.
    return fromRawValue<LayoutType>(*stored).value_or(LayoutType::simple);
}

}  // namespace kn::layout_type
