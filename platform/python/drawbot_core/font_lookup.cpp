#include "platform/python/drawbot_core/font_lookup.hpp"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/native/fonts/font_file.hpp"
#include "platform/native/text/text_font.hpp"
#include "platform/python/drawbot_core/drawing.hpp"

namespace kn::drawbot {

namespace {

struct InstalledFace {
    std::string path;
    unsigned faceIndex = 0;
    std::optional<unsigned> namedInstance;
    std::vector<std::string> postScriptNames;
    std::vector<std::string> fullNames;
    std::vector<std::string> families;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

std::vector<std::string> strings(FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
        if (value) values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

InstalledFace faceOfPattern(FcPattern* pattern) {
    InstalledFace face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file)
        face.path = reinterpret_cast<const char*>(file);
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    face.faceIndex = static_cast<unsigned>(index) & 0xFFFF;
    if (const unsigned instance = static_cast<unsigned>(index) >> 16; instance > 0) face.namedInstance = instance - 1;
    face.postScriptNames = strings(pattern, FC_POSTSCRIPT_NAME);
    face.fullNames = strings(pattern, FC_FULLNAME);
    face.families = strings(pattern, FC_FAMILY);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &face.slant);
    FcPatternGetInteger(pattern, FC_WIDTH, 0, &face.width);
    return face;
}

// The font at the default of every axis; a static font itself.
Font atDefaultLocation(const Font& font) {
    FontVariation defaults;
    for (const auto& axis : font.variationAxes()) defaults[axis.tag] = axis.defaultValue;
    return defaults.empty() ? font : font.withVariation(defaults);
}

std::optional<Font> fontOf(const std::string& path, unsigned faceIndex, std::optional<unsigned> namedInstance,
                           double size) {
    const auto file = FontFile::open(path);
    if (!file) return std::nullopt;
    std::optional<Font> face;
    for (const auto& descriptor : file->descriptors()) {
        if (descriptor.faceIndex != faceIndex) continue;
        if (descriptor.namedInstance == namedInstance) return descriptor.font(size);
        if (!face) face = descriptor.font(size);
    }
    if (!face) return file->font(0, size);
    // fontconfig lists the whole face of a variable font, and instances the file's list may leave
    // out: the face at its default, an instance at its own coordinates.
    if (namedInstance) {
        const auto instances = face->namedInstanceVariations();
        if (*namedInstance < instances.size()) return face->withVariation(instances[*namedInstance]);
    }
    return atDefaultLocation(*face);
}

// fontconfig names the instances of a variable font by made-up PostScript names ("Inter_700wght")
// and the whole font's full name; the platform knows each instance by its own names ("Inter-Bold",
// "Inter Bold"), which the font file gives. The whole face's default takes the names of the
// instance that lies there, if any.
void nameVariableInstances(std::vector<InstalledFace>& faces) {
    std::set<std::string> variableFiles;
    for (const auto& face : faces) {
        if (face.namedInstance) variableFiles.insert(face.path);
    }
    for (auto& face : faces) {
        if (!variableFiles.count(face.path)) continue;
        const auto file = FontFile::open(face.path);
        if (!file) continue;
        std::optional<unsigned> instance = face.namedInstance;
        if (!instance) {
            if (const auto font = fontOf(face.path, face.faceIndex, std::nullopt, 10)) instance = font->namedInstance();
        }
        if (!instance) continue;
        for (const auto& descriptor : file->descriptors()) {
            if (descriptor.faceIndex != face.faceIndex || descriptor.namedInstance != instance) continue;
            if (const auto name = descriptor.postScriptName(); !name.empty()) face.postScriptNames = {name};
            const std::string family = descriptor.familyName(), style = descriptor.styleName();
            if (!family.empty() && !style.empty()) face.fullNames = {family + " " + style};
            break;
        }
    }
}

// Every installed face, read once: the drawing asks for fonts by name over and over.
const std::vector<InstalledFace>& installedFaces() {
    static const std::vector<InstalledFace> faces = [] {
        std::vector<InstalledFace> result;
        FcInit();
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY,
                                                FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_VARIABLE, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcBool variable = FcFalse;
            // A whole variable font stands beside its named instances; the instances carry the names.
            if (FcPatternGetBool(set->fonts[i], FC_VARIABLE, 0, &variable) == FcResultMatch && variable) continue;
            InstalledFace face = faceOfPattern(set->fonts[i]);
            if (!face.path.empty()) result.push_back(std::move(face));
        }
        nameVariableInstances(result);
        // fontconfig lists in no fixed order: sort, so that ties are decided alike in every run.
        std::sort(result.begin(), result.end(), [](const InstalledFace& a, const InstalledFace& b) {
            return std::tie(a.path, a.faceIndex, a.namedInstance) < std::tie(b.path, b.faceIndex, b.namedInstance);
        });
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return result;
    }();
    return faces;
}

std::optional<Font> fontOf(const InstalledFace& face, double size) {
    return fontOf(face.path, face.faceIndex, face.namedInstance, size);
}

bool contains(const std::vector<std::string>& values, const std::string& name) {
    return std::find(values.begin(), values.end(), name) != values.end();
}

// How far a face is from the regular style: upright first, then normal width, then regular weight.
int distanceFromRegular(const InstalledFace& face) {
    return (face.slant != FC_SLANT_ROMAN ? 1'000'000 : 0) + std::abs(face.width - FC_WIDTH_NORMAL) * 1000 +
           std::abs(face.weight - FC_WEIGHT_REGULAR);
}

std::optional<Font> installedFont(const std::string& name, double size) {
    const auto& faces = installedFaces();
    for (const auto& face : faces)
        if (contains(face.postScriptNames, name)) return fontOf(face, size);
    for (const auto& face : faces)
        if (contains(face.fullNames, name)) return fontOf(face, size);
    const InstalledFace* best = nullptr;
    for (const auto& face : faces) {
        if (!contains(face.families, name)) continue;
        if (!best || distanceFromRegular(face) < distanceFromRegular(*best)) best = &face;
    }
    if (best) return fontOf(*best, size);
    return std::nullopt;
}

std::optional<Font> bestMatch(const std::string& name, double size) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    const InstalledFace face = faceOfPattern(match);
    FcPatternDestroy(match);
    if (face.path.empty()) return std::nullopt;
    return fontOf(face, size);
}

}  // namespace

namespace {

// The first face of a file at its default location: a variable font's list of fonts starts with
// its first named instance, which need not be the default.
std::optional<Font> defaultFaceOf(const FontFile& file) {
    auto font = file.font(0, 10);
    if (!font) return std::nullopt;
    return atDefaultLocation(*font);
}

std::optional<FontLookup> findFont(const std::string& nameOrPath, const std::shared_ptr<const FontFile>& file) {
    if (file) {
        if (auto font = defaultFaceOf(*file)) return FontLookup{*font, false};
    }
    if (auto font = installedFont(nameOrPath, 10)) return FontLookup{*font, false};
    if (auto font = bestMatch(nameOrPath, 10)) return FontLookup{*font, true};
    return std::nullopt;
}

}  // namespace

std::optional<FontLookup> lookupFont(const std::string& nameOrPath, double size) {
    // Texts ask for the same fonts over and over: answers are kept, a file's only while the file is
    // unchanged (opening an unchanged file again gives the same FontFile).
    struct Entry {
        std::shared_ptr<const FontFile> file;
        std::optional<FontLookup> found;
    };
    static std::unordered_map<std::string, Entry> cache;
    std::error_code error;
    std::shared_ptr<const FontFile> file;
    if (!nameOrPath.empty() && std::filesystem::is_regular_file(nameOrPath, error)) file = FontFile::open(nameOrPath);
    auto it = cache.find(nameOrPath);
    if (it == cache.end() || it->second.file != file) {
        it = cache.insert_or_assign(nameOrPath, Entry{file, findFont(nameOrPath, file)}).first;
    }
    if (!it->second.found) return std::nullopt;
    return FontLookup{it->second.found->font.withSize(size), it->second.found->substituted};
}

Font defaultFont(double size) {
    static const std::optional<Font> font = [] {
        if (auto f = installedFont("DejaVuSans", 10)) return f;
        return text::font_access::defaultFont();
    }();
    if (!font) throw DrawBotError("The default font DejaVu Sans is not installed.");
    return font->withSize(size);
}

Font variedFont(const Font& font, const FontVariation& values) {
    if (values.empty()) return font;
    FontVariation location = font.variation();
    bool moved = false;
    for (const auto& [tag, value] : values) {
        const auto axis = location.find(tag);
        if (axis == location.end()) continue;
        axis->second = value;
        moved = true;
    }
    return moved ? font.withVariation(location) : font;
}

}  // namespace kn::drawbot
