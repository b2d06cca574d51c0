/*
 * Pins down the results of small generic helpers over vectors, single values and weak pointers,
 * mostly by passing literal input and comparing the whole result. Two of the tests run tables in
 * which several helpers get the same input, so that their differences at zero, one and more
 * elements stand side by side. The tests share no state and can run in any order.
 */
#include "app/foundation/collection_extensions.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kn {
namespace {

using Ints = std::vector<int>;

TEST(CollectionExtensions, Queries) {
    EXPECT_FALSE(collection::isNotEmpty(Ints{}));
    EXPECT_EQ(collection::nilIfEmpty(Ints{}), std::nullopt);
    EXPECT_EQ(collection::nilIfEmpty(Ints{1}), Ints{1});
    struct Case {
        Ints values;
        bool single, multiple, allEqual;
    };
    // An empty vector counts as all equal, though it has neither a single element nor multiple
    // ones. {4, 4} shows that "multiple" counts elements, not distinct values.
    const Case cases[] = {{{}, false, false, true}, {{4}, true, false, true}, {{4, 4}, false, true, true},
                          {{4, 5}, false, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(collection::hasSingleElement(c.values), c.single);
        EXPECT_EQ(collection::hasMultipleElements(c.values), c.multiple);
        EXPECT_EQ(collection::allElementsEqual(c.values), c.allEqual);
    }
    EXPECT_EQ(collection::singleElement(Ints{7}), 7);
    EXPECT_EQ(collection::singleElement(Ints{7, 8}), std::nullopt);
    auto parity = [](int v) { return v % 2; };
    // Empty input is false here, whereas allElementsEqual is true for it. For {1, 3, 5} the parity
    // is 1 throughout; for {1, 2} it is 1, then 0.
    EXPECT_FALSE(collection::allHaveEqual(Ints{}, parity));
    EXPECT_TRUE(collection::allHaveEqual(Ints{1, 3, 5}, parity));
    EXPECT_FALSE(collection::allHaveEqual(Ints{1, 2}, parity));
    // Even a lone element, with nothing to compare it to, is passed to the closure, and the
    // exception reaches the caller.
    EXPECT_THROW(collection::allHaveEqual(Ints{1}, [](int) -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_TRUE(collection::hasDuplicates(Ints{1, 2, 1}));
    EXPECT_FALSE(collection::hasDuplicates(Ints{1, 2}));
}

TEST(CollectionExtensions, SequenceAlgorithms) {
    // The first occurrence of a value fixes its place, so the result is neither sorted nor
    // grouped.
    EXPECT_EQ(sequence::uniqued(Ints{3, 1, 3, 2, 1}), (Ints{3, 1, 2}));
    auto duplicates = sequence::duplicates(Ints{1, 2, 2, 3, 3, 3});
    // Multisets ignore the order of the result but not repeats: 3 occurs three times in the input
    // and must be reported once.
    EXPECT_EQ(std::multiset<int>(duplicates.begin(), duplicates.end()), (std::multiset<int>{2, 3}));
    using Strings = std::vector<std::string>;
    // Elements named in the second list come first, in its order; x and y, which it lacks, follow
    // in their input order. The c without a match adds nothing.
    EXPECT_EQ(sequence::sortedByOrderIn(Strings{"d", "b", "x", "a", "y"}, Strings{"a", "b", "c", "d"}),
              (Strings{"a", "b", "d", "x", "y"}));
    auto half = [](int v) -> std::optional<int> { return v % 2 == 0 ? std::optional(v / 2) : std::nullopt; };
    // 1 and 3 map to nullopt and 8 maps to 4. The mapped value is returned, not the element.
    EXPECT_EQ(sequence::firstNonNil(Ints{1, 3, 8, 4}, half), 4);
    EXPECT_EQ(sequence::firstNonNil(Ints{1}, half), std::nullopt);
    EXPECT_TRUE(sequence::doesNotContain(Ints{1, 2}, 3));
    EXPECT_TRUE(equatable::isAny(2, Ints{1, 2}));
    EXPECT_TRUE(equatable::isNone(3, {1, 2}));
}

TEST(CollectionExtensions, BuildingArrays) {
    EXPECT_EQ(array::chunked(Ints{1, 2, 3, 4, 5}, 2), (std::vector<Ints>{{1, 2}, {3, 4}, {5}}));
    EXPECT_TRUE(array::chunked(Ints{}, 2).empty());
    struct Case {
        Ints values;
        int64_t count;
        Ints padded, resized;
    };
    // Padding never shortens, but resizing does: at count 2, {1, 2, 3} stays whole in one and
    // becomes {1, 2} in the other. An empty vector has no last element to repeat, so it stays
    // empty even at count 3.
    const Case cases[] = {
        {{1, 2}, 4, {1, 2, 2, 2}, {1, 2, 2, 2}},
        {{1, 2, 3}, 2, {1, 2, 3}, {1, 2}},
        {{5}, 3, {5, 5, 5}, {5, 5, 5}},
        {{1, 2, 3}, 0, {1, 2, 3}, {}},
        {{}, 3, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(array::paddedWithLastToCount(c.values, c.count), c.padded);
        EXPECT_EQ(array::resized(c.values, c.count), c.resized);
    }
    // Here the 2 is the number of elements to add, not the count to reach.
    EXPECT_EQ(array::paddedWithLastBy(Ints{1, 2}, 2), (Ints{1, 2, 2, 2}));
    EXPECT_EQ(array::leading(Ints{1, 2, 3}, 5), (Ints{1, 2, 3}));
    EXPECT_EQ(array::leading(Ints{1, 2, 3}, -1), Ints{});
    EXPECT_EQ(array::atLeast(Ints{1, 5, 9}, 4), (Ints{4, 5, 9}));
    EXPECT_EQ(array::atMost(Ints{1, 5, 9}, 4), (Ints{1, 4, 4}));
    EXPECT_EQ(comparable::atLeast(2.5, 3.0), 3.0);

    EXPECT_EQ(range_replaceable::removingAll(Ints{1, 2, 3, 4}, [](int v) { return v % 2 == 0; }), (Ints{1, 3}));
    Ints v{1, 2, 3};
    // One element gives way to as many as the replacement holds, so the vector grows from 3 to 5;
    // an empty replacement just removes the element.
    range_replaceable::replace(v, 1, Ints{7, 8, 9});
    EXPECT_EQ(v, (Ints{1, 7, 8, 9, 3}));
    range_replaceable::replace(v, 0, Ints{});
    EXPECT_EQ(v, (Ints{7, 8, 9, 3}));
    Ints changed{1, 2, 3};
    // Elements are changed in place, one by one, and an exception undoes nothing: 1 and 2 are
    // already 10 and 20 when 3 throws.
    EXPECT_THROW(mutable_collection::modifyEach(changed,
                                                [](int& e) {
                                                    if (e == 3) throw std::runtime_error("stop");
                                                    e *= 10;
                                                }),
                 std::runtime_error);
    EXPECT_EQ(changed, (Ints{10, 20, 3}));
}

TEST(CollectionExtensions, WeakReferences) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(1);
    Weak<int> weakA(a), weakA2(a), weakB(b), none;
    EXPECT_EQ(weakA, weakA2);
    EXPECT_FALSE(weakA == weakB);  // equal values, other objects
    EXPECT_FALSE(weakA == none);
    // Once the last strong references go, the weak ones compare equal to each other and to one
    // that never had an object.
    a.reset();
    b.reset();
    EXPECT_EQ(weakA.object(), nullptr);
    EXPECT_EQ(weakA, weakB);  // both gone
    EXPECT_EQ(weakA, none);
    auto living = std::make_shared<int>(2);
    EXPECT_FALSE(Weak<int>(living) == weakA);
}

}  // namespace
}  // namespace kn
