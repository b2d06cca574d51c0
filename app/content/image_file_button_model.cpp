/*
 * Turns an optional linked file, and facts already read from it, into the texts, frame and menu of
 * a button. The functions share no state. An absent file or fact travels through as an empty
 * optional and ends as the invitation, an empty menu or no value, so callers need no test of their
 * own.
 */
#include "app/content/image_file_button_model.hpp"

#include <algorithm>

namespace kn::content::image_file_button {

bool isPDF(const std::optional<url::Url>& imageFile) {
    if (!imageFile) return false;
    const auto type = url::contentType(*imageFile);
    // A type that cannot be told counts as not PDF.
    return type && *type == kn::ContentType::pdf();
}

bool isMissing(const std::optional<url::Url>& imageFile) { return imageFile && !url::fileExists(*imageFile); }

std::string title(const std::optional<url::Url>& imageFile) {
    if (!imageFile) return std::string(invitation);
    return imageFile->filename().string();
}

Size fitted(Size size, Size box) {
    // Negated comparisons catch NaN along with zero and negative sizes before the divisions.
    if (!(size.width > 0) || !(size.height > 0)) return Size{0, 0};
    // The smaller ratio keeps both sides in the box: 3100 x 1200 in 31 x 24 gives min(0.01, 0.02),
    // so 31 x 12.
    const double scale = std::min(box.width / size.width, box.height / size.height);
    return Size{size.width * scale, size.height * scale};
}

std::optional<Size> thumbnailFrame(const std::optional<Size>& nativeDimensions) {
    if (!nativeDimensions) return std::nullopt;
    return fitted(*nativeDimensions, thumbnailBox);
}

std::optional<std::string> pageCountLine(std::optional<int64_t> documentPageCount, int64_t selectedPageCount,
                                         bool allPagesAreEffectivelySelected, bool hasLoadedAnImageForTheFirstTime) {
    if (!documentPageCount || !hasLoadedAnImageForTheFirstTime) return std::nullopt;
    std::string line = allPagesAreEffectivelySelected ? std::string() : std::to_string(selectedPageCount) + " of ";
    // The plural follows the document's count, not the selected one: "1 of 12 pages".
    line += std::to_string(*documentPageCount) + (*documentPageCount == 1 ? " page" : " pages");
    return line;
}

std::string tooltip(const std::optional<url::Url>& imageFile) {
    std::string text(panelMessage);
    if (imageFile) text += "\n\n" + url::tildeAbbreviatedPath(*imageFile);
    return text;
}

std::vector<MenuItem> menuItems(const std::optional<url::Url>& imageFile) {
    if (!imageFile) return {};
    std::vector<MenuItem> items;
    // Tested on each call, so a list made earlier is out of date once the file is moved or
    // deleted.
    if (isMissing(imageFile)) {
        items.push_back(MenuItem::missingFileNotice);
    } else {
        items.insert(items.end(), {MenuItem::showInFolder, MenuItem::openWith, MenuItem::quickLook});
    }
    items.insert(items.end(), {MenuItem::divider, MenuItem::chooseDifferent, MenuItem::clearSelection});
    return items;
}

std::string missingFileNotice() { return "Cannot find file. Choose a replacement."; }

}  // namespace kn::content::image_file_button
