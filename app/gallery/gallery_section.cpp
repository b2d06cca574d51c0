/*
 * Keeps two process-wide tables, the registered sections and the script's files. Constructing a
 * GallerySection appends an entry, and readers get copies, so the tables change only through that
 * constructor and setGalleryFiles.
 */
#include "app/gallery/gallery_section.hpp"

#include <algorithm>
#include <tuple>

namespace kn::knui {

namespace {

// Function-local tables: sections in other files register during static initialisation.
std::vector<GallerySection::Entry>& gallerySections() {
    static std::vector<GallerySection::Entry> table;
    return table;
}

std::vector<std::filesystem::path>& galleryFileList() {
    static std::vector<std::filesystem::path> files;
    return files;
}

}  // namespace

GallerySection::GallerySection(std::string title, int order, Builder builder) {
    gallerySections().push_back({std::move(title), order, std::move(builder)});
}

std::vector<GallerySection::Entry> GallerySection::all() {
    auto list = gallerySections();
    // Entries that tie on both order and title keep their registration order; the table itself
    // stays unsorted.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.order, a.title) < std::tie(b.order, b.title);
    });
    return list;
}

void setGalleryFiles(std::vector<std::filesystem::path> files) { galleryFileList() = std::move(files); }
std::vector<std::filesystem::path> galleryFiles() { return galleryFileList(); }

}  // namespace kn::knui
