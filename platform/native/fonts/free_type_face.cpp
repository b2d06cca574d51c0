#include "platform/native/fonts/free_type_face.hpp"

#include <cmath>
#include FT_MULTIPLE_MASTERS_H

namespace kn {

namespace {

// One FreeType library for the process; opening and closing faces is serialised, as FreeType asks.
struct Library {
    FT_Library library = nullptr;
    std::mutex mutex;
    Library() { FT_Init_FreeType(&library); }
};

Library& library() {
    static Library* instance = new Library();  // lives as long as the process: faces may outlive statics
    return *instance;
}

}  // namespace

FreeTypeFace::FreeTypeFace(std::shared_ptr<const void> owner, const uint8_t* bytes, size_t length, unsigned faceIndex,
                           std::vector<double> coordinates)
    : owner_(std::move(owner)), coordinates_(std::move(coordinates)) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!lib.library) return;
    if (FT_New_Memory_Face(lib.library, bytes, static_cast<FT_Long>(length), static_cast<FT_Long>(faceIndex), &face_) != 0) {
        face_ = nullptr;
        problem_ = "FreeType cannot open the font";
        return;
    }
    if (!coordinates_.empty()) {
        std::vector<FT_Fixed> fixed;
        for (double v : coordinates_) fixed.push_back(static_cast<FT_Fixed>(std::lround(v * 65536.0)));
        FT_Set_Var_Design_Coordinates(face_, static_cast<FT_UInt>(fixed.size()), fixed.data());
    }
}

FreeTypeFace::FreeTypeFace(std::string problem, std::vector<double> coordinates)
    : coordinates_(std::move(coordinates)), problem_(std::move(problem)) {}

FreeTypeFace::~FreeTypeFace() {
    if (face_) {
        Library& lib = library();
        std::lock_guard lock(lib.mutex);
        FT_Done_Face(face_);
    }
}

}  // namespace kn
