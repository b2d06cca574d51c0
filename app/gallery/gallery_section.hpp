#pragma once
// The sections of the control gallery, registered by static objects in the files that build them,
// and the files a knui script names for the gallery.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kn::knui {

// A section of the control gallery: a titled group that the builder fills (it receives the
// group's widget and lays out its own children in it). Sections appear by order, then title.
class GallerySection {
public:
    using Builder = std::function<void(QWidget* section)>;
    GallerySection(std::string title, int order, Builder builder);

    struct Entry {
        std::string title;
        int order = 0;
        Builder builder;
    };
    static std::vector<Entry> all();
};

// The files a script names for the gallery ("files"), which its sections link; set by the gallery's
// opener before the sections are built.
void setGalleryFiles(std::vector<std::filesystem::path> files);
std::vector<std::filesystem::path> galleryFiles();

}  // namespace kn::knui
