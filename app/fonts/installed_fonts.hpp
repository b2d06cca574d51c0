#pragma once
// The font families installed on the system, with their faces, for the installed-font choosers;
// and the record with which settings remember one installed font.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

class Encoder;
class Decoder;

struct FontStyleNames {
    std::string postScriptName;
    std::string nonLocalizedStyleName;
    std::string familyName;
    // The face's display name; absent in the quick list.
    std::optional<std::string> fullFontName;

    // Family, style, PostScript and full names joined by blanks, for searching.
    std::string searchText() const;
    friend bool operator==(const FontStyleNames&, const FontStyleNames&) = default;
};

struct FontFamilyNames {
    std::string name;
    std::vector<FontStyleNames> styles;
    friend bool operator==(const FontFamilyNames&, const FontFamilyNames&) = default;
};

class InstalledFontsError : public Error {
public:
    enum class Code { duplicateFontFamilyNames };
    InstalledFontsError();
};

class InstalledFonts {
public:
    // One installed font as settings remember it: stored as one text, the PostScript name alone
    // when both names are equal, else "postScriptName\ndisplayName".
    struct SavedFontName {
        std::string postScriptName;
        std::string displayName;

        void encode(Encoder& encoder) const;
        // Reads either order of the two lines (the one that looks like a PostScript name is taken
        // as it); fails with SavedFontNameError for a text without a name.
        static SavedFontName decode(const Decoder& decoder);
        friend bool operator==(const SavedFontName&, const SavedFontName&) = default;
    };
    class SavedFontNameError : public Error {
    public:
        enum class Code { decodingNoValues };
        SavedFontNameError();
    };

    static InstalledFonts& shared();

    // The families as last published (on the main queue).
    std::vector<FontFamilyNames> allFontNames() const;
    bool haveCompleteInstalledFontsInfo() const;

    // Lets fontconfig notice changed font folders, then lists the families: publishes a quick
    // list, then one with display names. Returns at once when nothing changed since the last
    // complete refresh. Runs on the calling (background) thread; publishes on the main queue when
    // one is installed, else at once. Refreshes run one at a time.
    void refresh();

    // Calls the observer after each publication of allFontNames (on the main queue), until it is
    // removed with the returned number.
    int addChangeObserver(std::function<void()> observer);
    void removeChangeObserver(int observer);

    // The first face with the PostScript name, in family order.
    std::optional<FontStyleNames> fontStyle(const std::string& postScriptName) const;

    // The installed families by their names compared without case in the current locale's order,
    // the faces of a family by weight, then width, then slant, then style name.
    static std::vector<FontFamilyNames> installedFontFamilies();
    // Sorts families by their names compared without case (accents count) in the current locale's
    // collation; names equal so by their code points.
    static void sortFamilies(std::vector<FontFamilyNames>& families);
    // The same without repeated family names (the first stays; the error is reported).
    static std::vector<FontFamilyNames> deduplicatedFontFamilies();

private:
    void publish(std::vector<FontFamilyNames> families, bool complete);

    std::mutex refreshMutex_;
    mutable std::mutex mutex_;
    std::map<int, std::function<void()>> observers_;
    int nextObserver_ = 0;
    std::vector<FontFamilyNames> allFontNames_;
    bool haveCompleteInstalledFontsInfo_ = false;
    std::optional<size_t> hashOfAllInstalledPostScriptNames_;
};

// The 84 characters that may stand in a PostScript font name, in code-point order: printable
// ASCII from "!" to "~" less the ten of "[](){}<>/%".
std::u32string_view postScriptNameCharacters();
bool isPostScriptNameCharacter(char32_t scalar);

// Whether the text could be a PostScript name: at most 127 Unicode scalars, each one of
// postScriptNameCharacters(). The empty text passes.
bool looksLikePostScriptName(std::string_view text);

}  // namespace kn
