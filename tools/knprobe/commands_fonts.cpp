// knprobe commands of the font layer and the typography kit: faces, fontinfo, stat, case.
#include "app/coding/coding.hpp"
#include "app/typography/case_transformation_options.hpp"
#include "app/typography/font_info.hpp"
#include "app/typography/font_readers.hpp"
#include "app/typography/stat_table.hpp"
#include "platform/native/files/atomic_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/static_true_type_copy.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Opens one face of a font file for fontinfo and stat. Errors of the font reader are turned into a
// ProbeError that begins with the path, so both commands report an unreadable font in the same
// way. The font comes back as opened with a third argument of 0; fontinfo switches it to its
// units-per-em size before it reads anything.
Font openFont(const std::string& path, long index) {
    try {
        return font::fromFile(path, index, 0);
    } catch (const Error& error) {  // CustomCTFontError, FontFileError
        throw ProbeError(path + ": " + error.description());
    }
}

// Goes through FontFile rather than openFont because it needs every descriptor of the file, not
// one index. A file without descriptors prints an empty list.
int faces(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const std::string& path = args.positional(1, 1)[0];
    auto file = FontFile::open(path);
    if (!file) throw ProbeError(path + ": cannot read the file");
    Json list = Json::array();
    for (const auto& descriptor : file->descriptors()) {
        Font font = descriptor.font();
        // Starting from an object makes a font without variation print {} instead of null. The
        // style name falls back to "" for the same reason: each entry keeps the same four keys.
        Json variation = Json::object();
        for (const auto& [tag, value] : font.variation()) variation[tag] = value;
        list.push_back(Json{{"postScriptName", font.postScriptName()},
                            {"familyName", font.familyName()},
                            {"styleName", font.name(FontNameKey::style).value_or("")},
                            {"variation", variation}});
    }
    printJson(list);
    return 0;
}

int fontinfo(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--index"});
    const std::string& path = args.positional(1, 1)[0];
    auto index = static_cast<long>(args.number("--index", 0));
    // The size change comes before FontInfo reads the font, so the record is taken at the
    // units-per-em size and not at the size the font was opened with.
    Font font = openFont(path, index).atUnitsPerEmSize();
    FontInfo info(font, path);
    printJson(sharedJSONEncoder().encodeToJson(info));
    return 0;
}

// Has three kinds of output: an object of tag and value, null when the reader returns no values,
// or a string with the reader's error.
int stat(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const std::string& path = args.positional(1, 1)[0];
    Font font = openFont(path, 0);
    // The font is opened before this try block, so an unreadable file still ends the command with
    // a ProbeError. Only an error met while reading the table is printed as JSON, and the command
    // then returns 0 like a successful one.
    try {
        auto values = STATTable::axisValues(font);
        if (!values) {
            printJson(nullptr);
            return 0;
        }
        Json object = Json::object();
        for (const auto& [tag, value] : *values) object[tag] = value;
        printJson(object);
    } catch (const Error& error) {
        printJson(error.description());
    }
    return 0;
}

int caseCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--type", "--locale"});
    const std::string& text = args.positional(1, 1)[0];
    auto typeText = args.value("--type");
    if (!typeText) throw ProbeError("--type is required");
    auto type = case_transformation_type::fromRawValue(*typeText);
    if (!type) throw ProbeError("unknown case transformation type " + *typeText);
    // Stays empty without --locale, and the transformation is then called with no locale at all
    // rather than with a default chosen here.
    std::optional<Locale> locale;
    if (auto identifier = args.value("--locale")) locale = Locale(*identifier);
    printJson(applyingCaseTransformation(text, *type, locale));
    return 0;
}

// Writes the static TrueType copy that PDFs would draw the face from, made whether or not its widths
// need it; prints its byte count, or null when the face cannot be copied (it is then drawn as it is).
int pdfFontCopy(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--index"});
    const auto& positional = args.positional(2, 2);
    auto file = FontFile::open(positional[0]);
    if (!file) throw ProbeError(positional[0] + ": cannot read the file");
    const auto font = file->font(static_cast<long>(args.number("--index", 0)), 12);
    // A font that could not be made and a font without a FreeType face both end as a null face
    // here, so the next check covers both with one error.
    const auto face = font ? font->freeTypeFace() : nullptr;
    if (!face || !face->isValid()) throw ProbeError(positional[0] + ": no face");
    // Declared outside the block so that the bytes outlive the lock, which is released before the
    // output file is touched.
    std::vector<uint8_t> copy;
    {
        // FreeType does not allow one face to be used by several threads at once. The lock
        // therefore covers both the reading of the instance name and the copying, which work on
        // the same face.
        const auto lock = face->lock();
        copy = staticTrueTypeCopy(face->face(), instancePostScriptName(face->face()));
    }
    // An empty copy is the sign of failure. Returning here, before the output file object exists,
    // means the null case writes nothing to OUT.
    if (copy.empty()) {
        printJson(nullptr);
        return 0;
    }
    files::AtomicFile out(positional[1]);
    out.write(copy.data(), copy.size());
    // Must stay after write(): if writing throws, the commit is never reached.
    out.commit();
    printJson(copy.size());
    return 0;
}

// These constants are built during static initialization and pass the name, usage, summary and
// handler of a command to its Registrar. Nothing else in this file refers to the handlers.
const Registrar pdfFontCopyCommand{{"pdf-font-copy", "pdf-font-copy FONT OUT.ttf [--index N]",
                                    "the static TrueType copy PDFs draw a face from, or null when none can be made",
                                    pdfFontCopy}};
const Registrar facesCommand{{"faces", "faces FONT",
                              "the fonts of a font file: PostScript, family and style names and variation", faces}};
const Registrar fontinfoCommand{{"fontinfo", "fontinfo FONT [--index N]",
                                 "the font information record of a font in its stored JSON form", fontinfo}};
const Registrar statCommand{{"stat", "stat FONT", "the axis values of a font's STAT table, or the reader's error", stat}};
const Registrar caseRegistrar{{"case", "case --type uppercase|lowercase|capitalized|unchanged [--locale L] TEXT",
                               "a text with its case transformed", caseCommand}};

}  // namespace

}  // namespace kn::probe
