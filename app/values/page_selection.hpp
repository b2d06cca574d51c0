#pragma once
// The pages of a PDF document that an image section shows, read from a number or from what a user
// may type ("2-20", "all", " 3 - "), and written in a compact form.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/coding/raw_value.hpp"

namespace kn {

class Encoder;
class Decoder;

class PageSelection {
public:
    struct SinglePage {
        int64_t pageNumber = 1;
        friend bool operator==(const SinglePage&, const SinglePage&) = default;
    };
    // Both ends included; an absent start is the first page, an absent end the last.
    struct PageRange {
        std::optional<int64_t> start;
        std::optional<int64_t> end;
        friend bool operator==(const PageRange&, const PageRange&) = default;
    };
    struct AllPages {
        friend bool operator==(const AllPages&, const AllPages&) = default;
    };
    enum class PageSelectionType { singlePage, pageRange, allPages };

    PageSelection() : value_(AllPages{}) {}
    static PageSelection singlePage(int64_t pageNumber) { return PageSelection(SinglePage{pageNumber}); }
    static PageSelection pageRange(std::optional<int64_t> start, std::optional<int64_t> end) {
        return PageSelection(PageRange{start, end});
    }
    static PageSelection allPages() { return PageSelection(AllPages{}); }

    PageSelectionType type() const { return static_cast<PageSelectionType>(value_.index()); }
    const SinglePage* asSinglePage() const { return std::get_if<SinglePage>(&value_); }
    const PageRange* asPageRange() const { return std::get_if<PageRange>(&value_); }
    bool isAllPages() const { return std::holds_alternative<AllPages>(value_); }

    // The page number as an integer, a range as "3-7" (open ends left out: "-7", "3-", "-"), all
    // pages as "all".
    void encode(Encoder& encoder) const;
    static PageSelection decode(const Decoder& decoder);
    // The written form as text ("4", "3-7", "all").
    std::string stringForm() const;

    size_t hash() const;
    friend bool operator==(const PageSelection&, const PageSelection&) = default;

private:
    explicit PageSelection(std::variant<SinglePage, PageRange, AllPages> value) : value_(value) {}
    std::variant<SinglePage, PageRange, AllPages> value_;
};

template <>
struct RawValues<PageSelection::PageSelectionType> {
    static constexpr std::string_view typeName = "PageSelectionType";
    static constexpr std::array table{
        std::pair{PageSelection::PageSelectionType::singlePage, std::string_view("singlePage")},
        std::pair{PageSelection::PageSelectionType::pageRange, std::string_view("pageRange")},
        std::pair{PageSelection::PageSelectionType::allPages, std::string_view("allPages")}};
};

// The page selection of a text: its first 20 characters, of which only "a", "l", "-" and digits
// count. Ranges swap reversed ends and start at page 1 at the least; single pages are at least 1.
// Throws the decoder's data-corrupted error (with the advice text) when the text names nothing.
PageSelection parsePageSelection(const Decoder& decoder);

}  // namespace kn

template <>
struct std::hash<kn::PageSelection> {
    size_t operator()(const kn::PageSelection& selection) const noexcept { return selection.hash(); }
};
