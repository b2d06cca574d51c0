/*
 * Places each payload at the variant index its kind maps to; the named factories all go through
 * make, and copying, moving, destruction and comparison are left to the variant.
 */
#include "app/attributes/design_attribute_value.hpp"

#include <string>
#include <type_traits>

namespace kn {

namespace {
using design_attribute_cases::Storage;
}  // namespace

template <DesignAttributeType K>
DesignAttributeValue DesignAttributeValue::make(Payload<K> payload) {
    // The index is given explicitly because several cases share a payload type: kerning and
    // hyphenation are both bool, so the type alone could not pick the case.
    return DesignAttributeValue(Storage(std::in_place_index<design_attribute_cases::caseIndex(K)>, std::move(payload)));
}

// The explicit instantiation lets other units link to make, whose body is visible only here.
#define KN_DESIGN_ATTRIBUTE_FACTORY(kind, T, codec)                                                        \
    template DesignAttributeValue DesignAttributeValue::make<DesignAttributeType::kind>(T payload);         \
    DesignAttributeValue DesignAttributeValue::kind(T payload) {                                          \
        return make<DesignAttributeType::kind>(std::move(payload));                                       \
    }
KN_DESIGN_ATTRIBUTE_CASES(KN_DESIGN_ATTRIBUTE_FACTORY)
#undef KN_DESIGN_ATTRIBUTE_FACTORY

DesignAttributeValue::DesignAttributeValue(const DesignAttributeValue& other) = default;
DesignAttributeValue::DesignAttributeValue(DesignAttributeValue&& other) noexcept(
    std::is_nothrow_move_constructible_v<Storage>) = default;
DesignAttributeValue& DesignAttributeValue::operator=(const DesignAttributeValue& other) = default;
DesignAttributeValue& DesignAttributeValue::operator=(DesignAttributeValue&& other) noexcept(
    std::is_nothrow_move_assignable_v<Storage>) = default;
DesignAttributeValue::~DesignAttributeValue() = default;

bool operator==(const DesignAttributeValue& a, const DesignAttributeValue& b) { return a.storage_ == b.storage_; }

}  // namespace kn
