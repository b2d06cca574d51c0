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
    if (face_->num_glyphs > 0 && face_->charmap) {
        own_.assign(static_cast<size_t>(face_->num_glyphs), noCharacter);
        FT_UInt glyph = 0;
        for (FT_ULong character = FT_Get_First_Char(face_, &glyph); glyph != 0;
             character = FT_Get_Next_Char(face_, character, &glyph)) {
            if (glyph < own_.size() && own_[glyph] == noCharacter) own_[glyph] = static_cast<char32_t>(character);
        }
    }
    face_->charmap = nullptr;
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
