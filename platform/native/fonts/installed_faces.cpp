/*
 * Lists the faces fontconfig knows and resolves names to them. all() turns each fontconfig pattern
 * into an InstalledFace, corrects the names of variable instances from the font files and sorts
 * the result, once. named() searches such a list for an exact name, while bestMatch() lets
 * fontconfig choose a substitute; fontOf() then opens the file of the face found. A pointer from
 * named() leads into the vector that was searched and is good only as long as that vector is.
 */
#include "platform/native/fonts/installed_faces.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/font_internals.hpp"

namespace kn::installed_faces {

namespace {

// Asks for value 0, 1, 2 and so on until fontconfig reports no match, so a face with several names
// keeps them all in order. The strings are copied because the pattern owns them. A property the
// pattern lacks gives an empty list.
std::vector<std::string> patternStrings(FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
        if (value) values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

// fontconfig names the instances of a variable font by made-up PostScript names ("Inter_700wght")
// and the whole font's full name; the platform knows each instance by its own names ("Inter-Bold",
// "Inter Bold"), which the font file gives. The whole face's default takes the names of the
// instance that lies there, if any.
void nameVariableInstances(std::vector<InstalledFace>& faces) {
    // Collected first so that only files with at least one named instance are opened; faces of
    // other files keep fontconfig's names.
    std::set<std::string> variableFiles;
    for (const auto& face : faces) {
        if (face.namedInstance) variableFiles.insert(face.path);
    }
    for (auto& face : faces) {
        if (!variableFiles.count(face.path)) continue;
        const auto file = FontFile::open(face.path);
        if (!file) continue;
        // A local copy: a whole face borrows the names of an instance, but its own namedInstance
        // stays empty, so fontOf still gives the default location.
        std::optional<unsigned> instance = face.namedInstance;
        if (!instance) {
            if (const auto font = fontOf(face.path, face.faceIndex, std::nullopt, 10)) instance = font->namedInstance();
        }
        if (!instance) continue;
        for (const auto& descriptor : file->descriptors()) {
            // Instances are numbered within their face, so in a collection the instance number
            // alone could pick one of another face.
            if (descriptor.faceIndex != face.faceIndex || descriptor.namedInstance != instance) continue;
            // A name the file does not give leaves fontconfig's in place. Otherwise the list is
            // replaced, not extended, so the made-up name no longer finds the face. The families
            // are left alone.
            if (const auto name = descriptor.postScriptName(); !name.empty()) face.postScriptNames = {name};
            const std::string family = descriptor.familyName(), style = descriptor.styleName();
            if (!family.empty() && !style.empty()) face.fullNames = {family + " " + style};
            break;
        }
    }
}

bool carries(const std::vector<std::string>& values, const std::string& name) {
    return std::find(values.begin(), values.end(), name) != values.end();
}

// How far a face is from the regular style: upright first, then normal width, then regular weight.
int distanceFromRegular(const InstalledFace& face) {
    // The factors keep the criteria apart. An upright bold at weight 200 scores 120, an upright
    // regular at width 87 scores 13,000 and an italic regular 1,000,000, so the bold is nearest of
    // the three.
    return (face.slant != FC_SLANT_ROMAN ? 1'000'000 : 0) + std::abs(face.width - FC_WIDTH_NORMAL) * 1000 +
           std::abs(face.weight - FC_WEIGHT_REGULAR);
}

InstalledFace faceOfPattern(FcPattern* pattern) {
    InstalledFace face;
    FcChar8* file = nullptr;
    // Without a file the path stays empty, which both callers take as a sign to drop the face.
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file)
        face.path = reinterpret_cast<const char*>(file);
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    // fontconfig packs two numbers into the index: the face in the low 16 bits and the instance
    // plus one in the high bits, where 0 means no instance. 0x00030001 is face 1, instance 2.
    face.faceIndex = static_cast<unsigned>(index) & 0xFFFF;
    if (const unsigned instance = static_cast<unsigned>(index) >> 16; instance > 0) face.namedInstance = instance - 1;
    face.postScriptNames = patternStrings(pattern, FC_POSTSCRIPT_NAME);
    face.fullNames = patternStrings(pattern, FC_FULLNAME);
    face.families = patternStrings(pattern, FC_FAMILY);
    // When a pattern lacks one of these three values, the call leaves the field untouched and the
    // default set in InstalledFace holds.
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &face.slant);
    FcPatternGetInteger(pattern, FC_WIDTH, 0, &face.width);
    return face;
}

}  // namespace

Font atDefaultLocation(const Font& font) {
    FontVariation defaults;
    for (const auto& axis : font.variationAxes()) defaults[axis.tag] = axis.defaultValue;
    // A font without axes leaves the map empty and is returned unchanged.
    return defaults.empty() ? font : font.withVariation(defaults);
}

std::optional<Font> fontOf(const std::string& path, unsigned faceIndex, std::optional<unsigned> namedInstance,
                           double size) {
    const auto file = FontFile::open(path);
    if (!file) return std::nullopt;
    std::optional<Font> face;
    for (const auto& descriptor : file->descriptors()) {
        if (descriptor.faceIndex != faceIndex) continue;
        // Two empty optionals are equal, so a request for the whole face matches a descriptor that
        // names no instance.
        if (descriptor.namedInstance == namedInstance) return descriptor.font(size);
        // Remembers the first descriptor of the right face as a base, in case no later one is an
        // exact match.
        if (!face) face = descriptor.font(size);
    }
    // No descriptor has this face index, so the file's font 0 stands in and the requested instance
    // plays no part.
    if (!face) return file->font(0, size);
    // fontconfig lists the whole face of a variable font, and instances the file's list may leave
    // out: the face at its default, an instance at its own coordinates.
    if (namedInstance) {
        const auto instances = face->namedInstanceVariations();
        // An instance number past the end of the list falls through to the default location.
        if (*namedInstance < instances.size()) return face->withVariation(instances[*namedInstance]);
    }
    return atDefaultLocation(*face);
}

std::optional<Font> fontOf(const InstalledFace& face, double size) {
    return fontOf(face.path, face.faceIndex, face.namedInstance, size);
}

const std::vector<InstalledFace>& all() {
    // A function-local static is filled on the first call, even when several threads arrive at
    // once, and then stays as it is: fonts installed later do not appear until the process
    // restarts.
    static const std::vector<InstalledFace> faces = [] {
        std::vector<InstalledFace> result;
        FcInit();
        FcPattern* pattern = FcPatternCreate();
        // The listed patterns carry only the properties named here, so whatever faceOfPattern or
        // the loop below reads must be in this list. The cast null ends the variable arguments.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY,
                                                FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_VARIABLE, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(wholeFontconfigConfiguration(), pattern, objects);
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
            // An empty namedInstance orders before any number, so a face without one comes ahead
            // of its instances.
            return std::tie(a.path, a.faceIndex, a.namedInstance) < std::tie(b.path, b.faceIndex, b.namedInstance);
        });
        // The set owns its patterns; by now everything needed from them has been copied into the
        // result.
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return result;
    }();
    return faces;
}

// Makes a full pass for each kind of name, so a PostScript name on the last face still beats a
// full name or family on the first. Comparison is exact, including case.
const InstalledFace* named(const std::vector<InstalledFace>& faces, const std::string& name) {
    for (const auto& face : faces)
        if (carries(face.postScriptNames, name)) return &face;
    for (const auto& face : faces)
        if (carries(face.fullNames, name)) return &face;
    const InstalledFace* best = nullptr;
    for (const auto& face : faces) {
        if (!carries(face.families, name)) continue;
        // Only a strictly smaller distance replaces the best, so among equals the earliest in the
        // list wins; this is where the sorting in all() counts.
        if (!best || distanceFromRegular(face) < distanceFromRegular(*best)) best = &face;
    }
    return best;
}

const InstalledFace* named(const std::string& name) { return named(all(), name); }

std::optional<InstalledFace> bestMatch(const std::string& familyName) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // rules, such as family aliases, and the second fills in what the pattern still leaves open.
    FcConfigSubstitute(wholeFontconfigConfiguration(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(wholeFontconfigConfiguration(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    // Taken straight from the pattern without nameVariableInstances, so an instance of a variable
    // font carries fontconfig's names here, unlike in all().
    InstalledFace face = faceOfPattern(match);
    FcPatternDestroy(match);
    if (face.path.empty()) return std::nullopt;
    return face;
}

}  // namespace kn::installed_faces
