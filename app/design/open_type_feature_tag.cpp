#include "app/design/open_type_feature_tag.hpp"

namespace kn::open_type_feature_tag {

std::string_view rawValue(OpenTypeFeatureTag tag) { return kn::rawValue(tag); }

std::optional<OpenTypeFeatureTag> fromRawValue(std::string_view text) { return kn::fromRawValue<OpenTypeFeatureTag>(text); }

const std::vector<OpenTypeFeatureTag>& allCases() {
    static const std::vector<OpenTypeFeatureTag> cases = kn::allCases<OpenTypeFeatureTag>();
    return cases;
}

}  // namespace kn::open_type_feature_tag
