#pragma once
// What the image file button of an image section shows, worked out from the linked file and the
// facts its editor read from it: the invitation or the file name, the thumbnail's frame, the page
// count line, the menu and the tooltip. The button's view draws these; it reads no file itself
// apart from the existence and type tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn::content::image_file_button {

inline constexpr Size thumbnailBox{31, 24};
inline constexpr std::string_view invitation = "Choose an Image or PDF\u2026";
inline constexpr std::string_view panelMessage = "Choose an image or PDF file.";

// A linked file whose type is PDF.
bool isPDF(const std::optional<url::Url>& imageFile);
// A linked file that does not exist.
bool isMissing(const std::optional<url::Url>& imageFile);

// The invitation without a file, the file's name with a file.
std::string title(const std::optional<url::Url>& imageFile);

// A size fitted into a box with its proportions kept (the smaller of the two ratios).
Size fitted(Size size, Size box);
// The thumbnail's frame: the native size fitted into 31 x 24 points; none without a size (the
// thumbnail keeps its own size).
std::optional<Size> thumbnailFrame(const std::optional<Size>& nativeDimensions);

// "3 of 12 pages", "12 pages", "1 page": the selected count only when not every page is selected.
// Shown only for a PDF (a page count) after the first reading.
std::optional<std::string> pageCountLine(std::optional<int64_t> documentPageCount, int64_t selectedPageCount,
                                         bool allPagesAreEffectivelySelected, bool hasLoadedAnImageForTheFirstTime);

// "Choose an image or PDF file.", then for a file two line breaks and its path with "~" for the
// home folder.
std::string tooltip(const std::optional<url::Url>& imageFile);

// The menu of a linked file, in order: the missing-file notice, or "Show in Finder", the Open With
// menu and "Preview with Quick Look"; then a divider, "Choose a Different Image or PDF…" and
// "Clear Selection". Empty without a file (a click opens the panel at once).
enum class MenuItem { missingFileNotice, showInFolder, openWith, quickLook, divider, chooseDifferent, clearSelection };
std::vector<MenuItem> menuItems(const std::optional<url::Url>& imageFile);
// "Cannot find file. Choose a replacement."
std::string missingFileNotice();

}  // namespace kn::content::image_file_button
