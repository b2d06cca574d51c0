#pragma once
// The installed faces as a name finds them: a face answers to its PostScript name, its full name
// and its family name. Both the drawing's font() and the installed font picker resolve a saved
// name here, so that a name means the same face everywhere.
#include <optional>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"

namespace kn::installed_faces {

struct InstalledFace {
    std::string path;
    unsigned faceIndex = 0;
    std::optional<unsigned> namedInstance;
    std::vector<std::string> postScriptNames;
    std::vector<std::string> fullNames;
    std::vector<std::string> families;
    // fontconfig's weight, slant and width.
    int weight = 80;
    int slant = 0;
    int width = 100;
};

// Every installed face, read once per process (names are asked for over and over). Variable fonts
// are listed by their named instances under the instances' own names ("Inter-Bold", "Inter Bold"),
// sorted by file, face and instance so that ties are decided alike in every run.
const std::vector<InstalledFace>& all();

// The face a name stands for: the first whose PostScript name equals it exactly, else the first
// whose full name does, else of the faces of the family with that name the one nearest the regular
// style (upright, then normal width, then regular weight). None when no face carries the name.
const InstalledFace* named(const std::string& name);
const InstalledFace* named(const std::vector<InstalledFace>& faces, const std::string& name);

// The face's font: a named instance at its own coordinates, a whole variable face at its default.
std::optional<Font> fontOf(const InstalledFace& face, double size);
std::optional<Font> fontOf(const std::string& path, unsigned faceIndex, std::optional<unsigned> namedInstance,
                           double size);
// The font at the default of every axis; a static font itself.
Font atDefaultLocation(const Font& font);

// fontconfig's best match for a family name, installed or not; none only without any font.
std::optional<InstalledFace> bestMatch(const std::string& familyName);

}  // namespace kn::installed_faces
