#pragma once
// The content of an image section: its image or PDF file and the pages of a PDF it shows.
#include <optional>

#include "app/values/linked_file.hpp"
#include "app/values/page_selection.hpp"

namespace kn {

struct SingleImageContent {
    std::optional<LinkedFile> file;
    PageSelection pages = PageSelection::allPages();

    // No file, all pages.
    static const SingleImageContent& empty();

    // Whether "pages" is written: the file is a PDF by its content type or, when the type cannot
    // be read (a missing file), by its extension, so that a missing PDF keeps its pages.
    bool storesPages() const;

    // {"file": link or null, "pages": only for a PDF}; "pages" reads as all pages when absent.
    void encode(Encoder& encoder) const;
    static SingleImageContent decode(const Decoder& decoder);

    friend bool operator==(const SingleImageContent&, const SingleImageContent&) = default;
};

}  // namespace kn
