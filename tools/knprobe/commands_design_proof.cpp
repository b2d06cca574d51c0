// knprobe commands over proof documents: reading a .knproof file and saving it again, new proofs
// from opened files, a section's glyph lines, the fonts, the label texts and the export plan.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_export.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/proof_engine_json.hpp"
#include "tools/knprobe/commands_design.hpp"
#include "tools/knprobe/commands_fontcollection.hpp"
#include "tools/knprobe/content_lines_report.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/probe_projects.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn::probe {

namespace {

// What proof read prints of a proof.
Json proofSummary(const Proof& proof) {
    // Null stands for a proof with no record of exported files, an empty array for a record that
    // lists none. Paths are shortened with a tilde, which keeps the home folder out of the output.
    Json exported = nullptr;
    if (proof.info.lastExportedFiles) {
        exported = Json::array();
        for (const auto& file : *proof.info.lastExportedFiles) exported.push_back(url::tildeAbbreviatedPath(file));
    }
    Json sections = Json::array();
    for (const auto& section : proof.sections.items) {
        sections.push_back({{"name", section.name},
                            {"layout", std::string(rawValue(section.layout()))},
                            {"active", section.active}});
    }
    const auto& settings = proof.settings;
    Json out;
    out["version"] = proof.info.version.description();
    out["versionWhenOpened"] =
        proof.info.versionWhenOpened ? Json(proof.info.versionWhenOpened->description()) : Json(nullptr);
    out["lastExportedFiles"] = exported;
    out["sections"] = sections;
    out["fontCount"] = proof.fonts.styles().size();
    out["units"] = {{"layout", std::string(settings.units.layout.symbol())},
                    {"typography", std::string(settings.units.typography.symbol())}};
    // Only the bare numbers of the page size are printed, without the units they are measured in.
    out["pageSize"] = {settings.pageSize.width.value, settings.pageSize.height.value};
    return out;
}

int proofRead(const std::vector<std::string>& positional) {
    // The action word itself is the first positional, so FILE is at index 1 and the expected count
    // is 2. The other proof actions count in the same way.
    if (positional.size() != 2) throw ProbeError("proof read needs FILE");
    printJson(proofSummary(proof_document::read(url::fromUserPath(positional[1]))));
    return 0;
}

// A new proof of opened files, saved and read back as the application reads it.
int proofNew(const std::vector<std::string>& positional) {
    // Only OUT is required; with no paths after it the proof is made from an empty list of files.
    // The paths start at index 2, after the action and OUT, and keep the order they were given in.
    if (positional.size() < 2) throw ProbeError("proof new needs OUT [PATH...]");
    std::vector<url::Url> urls;
    for (size_t i = 2; i < positional.size(); ++i) urls.push_back(url::fromUserPath(positional[i]));
    const auto out = url::fromUserPath(positional[1]);
    proof_document::write(Proof::fromURLs(urls), out);
    // The summary is made from the file just written, not from the proof in memory, so anything
    // lost in writing or reading shows up in the output.
    printJson(proofSummary(proof_document::read(out)));
    return 0;
}

// The lines of glyphs of one section for a font file, as the section shows them: its own choice
// about empty glyphs (else its layout's), missing glyphs removed, every glyph without a text.
int proofLines(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--section", "--font"});
    const auto& positional = args.positional(2, 2);
    const auto fontPath = args.value("--font");
    // Both options are tested here, which is why the default of 0 for the section number below is
    // not used and the font path can be dereferenced later.
    if (!fontPath || !args.value("--section")) throw ProbeError("proof lines needs FILE --section N --font FONT");
    const double index = args.number("--section", 0);
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    // The order of the tests matters: a negative number is refused before it is cast to an
    // unsigned type. Next, 1.5 is cast to 1, differs and is refused. Last comes the range: with
    // three sections the indexes 0 to 2 pass and 3 does not.
    if (index < 0 || index != static_cast<double>(static_cast<size_t>(index)) ||
        static_cast<size_t>(index) >= proof.sections.items.size()) {
        throw ProbeError("no section at " + *args.value("--section"));
    }
    const auto& section = proof.sections.items[static_cast<size_t>(index)];
    // A copy, because the recipe may be replaced on the next line while the section belongs to a
    // const proof.
    auto content = section.content;
    if (content.hasNoText()) content.recipe = content::ContentStep::allGlyphsRecipe();
    printJson(contentLinesReport(content, section.removesEmptyGlyphs(), true, *fontPath));
    return 0;
}

// The proof's fonts as font-collection prints a collection.
int proofFonts(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--projects"});
    const auto& positional = args.positional(2, 2);
    loadProjectsArgument(args);
    printJson(fontCollectionReport(proof_document::read(url::fromUserPath(positional[1])).fonts));
    return 0;
}

// Writes the proof just as it was read, with no change in between. Any difference between FILE and
// OUT therefore comes from reading and writing alone.
int proofResave(const std::vector<std::string>& positional) {
    if (positional.size() != 3) throw ProbeError("proof resave needs FILE OUT");
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    const auto out = url::fromUserPath(positional[2]);
    proof_document::write(proof, out);
    printJson({{"written", out.string()}});
    return 0;
}

int proofSections(const std::vector<std::string>& positional) {
    if (positional.size() != 2) throw ProbeError("proof sections needs FILE");
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    Json sections = Json::array();
    for (const auto& section : proof.sections.items) {
        // Encodes the whole section just to take its "content" out, so that the report shows the
        // content in the form it is saved in. The key may be absent, and the report then has null.
        // The design, in contrast, is reported with its defaults filled in.
        const auto written = sharedJSONEncoder().encodeToJson(section);
        // Optional: content without a text prints null, which stays distinct from an empty string.
        const auto text = section.content.contentText();
        sections.push_back({{"name", section.name},
                            {"layout", std::string(rawValue(section.layout()))},
                            {"active", section.active},
                            {"design", designAttributesReport(section.design, section.layout())},
                            {"content", written.contains("content") ? written["content"] : Json(nullptr)},
                            {"contentText", text ? Json(*text) : Json(nullptr)}});
    }
    printJson(sections);
    return 0;
}

// The label texts of each active section that has some, under the section's index in the list.
int proofLabelContents(const std::vector<std::string>& positional) {
    if (positional.size() != 2) throw ProbeError("proof label-contents needs FILE");
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    const auto bySection = section_label_contents::labelContentsBySection(proof);
    auto texts = [](const std::vector<std::string>& list) { return Json(list); };
    // The map is keyed by section id, but the output uses the position in the section list, which
    // is easier to match with the other reports. Sections missing from the map are skipped without
    // renumbering: if only the first and third have labels, the keys are "0" and "2".
    Json out = Json::object();
    for (size_t i = 0; i < proof.sections.items.size(); ++i) {
        const auto found = bySection.find(proof.sections.items[i].id);
        if (found == bySection.end()) continue;
        const auto& contents = found->second;
        Json tracking = Json::array();
        // An empty tracking value is kept as null instead of being dropped, so the others keep
        // their positions in the list.
        for (const auto& value : contents.inlineTrackingValues) tracking.push_back(value ? Json(*value) : Json(nullptr));
        out[std::to_string(i)] = {{"overviewLeading", texts(contents.overviewLeading)},
                                  {"overviewTrailing", texts(contents.overviewTrailing)},
                                  {"universalInlinePrefixes", texts(contents.universalInlinePrefixes)},
                                  {"universalInlineSuffixes", texts(contents.universalInlineSuffixes)},
                                  {"inlineFontSizes", texts(contents.inlineFontSizes)},
                                  {"inlineTrackingValues", tracking}};
    }
    printJson(out);
    return 0;
}

// "YYYY-MM-DDTHH:MM:SS", read as UTC (knprobe runs its tests with TZ=UTC).
Date parseExportDate(const std::string& text) {
    // Zeroed first because strptime fills in only the fields named by the format. It returns null
    // when the text does not match, and otherwise a pointer to the first unread character, so the
    // second test refuses trailing text such as a "Z".
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
    if (!end || *end != '\0') throw ProbeError("bad date " + text + " (YYYY-MM-DDTHH:MM:SS)");
    // timegm takes the fields as UTC whatever the time zone of the process, where mktime would
    // apply the local one. For example, 1970-01-02T00:00:00 gives 86400.
    return Date::fromUnixTime(static_cast<double>(timegm(&parts)));
}

// Runs the export steps up to the naming of the files and reports each one, without generating a
// PDF. The proof is not const because prepareForExport and markFontsWithAllGlyphsUsed both work on
// it in place. The order of the steps counts: the folder is read after the preparation, and the
// copies that get names are made from the marked proof.
int proofExportPlan(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--pdfs", "--date", "--folder-answer"});
    const auto& positional = args.positional(2, 2);
    auto proof = proof_document::read(url::fromUserPath(positional[1]));
    const double pdfs = args.number("--pdfs", 1);
    // Refuses 0 and negative numbers, and fractions through the integer round trip: 2.5 becomes 2
    // and no longer matches. The value is later used as the number of copies.
    if (pdfs < 1 || pdfs != static_cast<double>(static_cast<int64_t>(pdfs))) throw ProbeError("--pdfs must be 1 or more");
    // Without --date the current time goes into the naming, so a run whose output is to be
    // compared should pass a fixed date.
    const Date date = args.value("--date") ? parseExportDate(*args.value("--date")) : Date::now();
    const std::string answer = args.value("--folder-answer", "cancel");
    // Stands in for the dialog that asks for a folder. "cancel", which is also the default, gives
    // false and no folder; "none" gives true and no folder; other text is taken as a path. A
    // folder that is really called "none" has to be given as a longer path, such as "./none".
    const proof_export::FolderChooser chooser = [&]() -> proof_export::FolderChoice {
        if (answer == "cancel") return {false, std::nullopt};
        if (answer == "none") return {true, std::nullopt};
        return {true, url::fromUserPath(answer)};
    };
    Json out;
    out["prepared"] = proof_export::prepareForExport(proof, chooser);
    const auto& folder = proof.settings.exportedFiles.exportFolder;
    out["exportFolder"] = folder ? Json(url::tildeAbbreviatedPath(folder->url)) : Json(nullptr);
    const auto& styles = proof.fonts.styles();
    // Fonts are reported by their position in the style list, since a bare id would say little to
    // a reader. An id that is not in the list gives null.
    auto indexOf = [&](const Uuid& id) -> Json {
        for (size_t i = 0; i < styles.size(); ++i) {
            if (styles[i].id == id) return i;
        }
        return nullptr;
    };
    out["defaultFont"] = proof.fonts.defaultID ? indexOf(*proof.fonts.defaultID) : Json(nullptr);
    Json prepare = Json::array();
    for (const auto& font : proof_export::fontsToPrepare(proof)) prepare.push_back(indexOf(font.id));
    out["fontsToPrepare"] = prepare;
    proof_export::markFontsWithAllGlyphsUsed(proof);
    Json allGlyphs = Json::array();
    // The style list is fetched again because the marking call before this loop was given the
    // proof to change.
    for (size_t i = 0; i < proof.fonts.styles().size(); ++i) {
        if (proof.fonts.styles()[i].allGlyphsUsed == true) allGlyphs.push_back(i);
    }
    out["allGlyphsUsed"] = allGlyphs;
    const auto count = static_cast<size_t>(pdfs);
    // Makes as many copies of the prepared proof as there are PDFs and says whether there is more
    // than one. With --pdfs 3 that is three copies and true, with the default it is one copy and
    // false. The names then come back in the settings of each copy.
    const auto named = proof_export::proofsWithFinalFileNames(std::vector<Proof>(count, proof), count > 1, date);
    Json names = Json::array();
    for (const auto& each : named) names.push_back(each.settings.exportedFiles.fileName);
    out["fileNames"] = names;
    printJson(out);
    return 0;
}

// A proof as an opened document holds it: the fonts' information loaded from their files. A file
// that cannot be read fails with the reader's message.
Proof readOpenedProof(const std::string& path) {
    // Optional only so that the proof can be filled inside the try block and used after it.
    std::optional<Proof> read;
    try {
        read = proof_document::read(url::fromUserPath(path));
    } catch (const std::exception& error) {
        throw ProbeError(error.what());
    }
    // The styles are copied, refreshed and handed back through setStyles, so the font collection
    // is updated in one step and not font by font. Refreshing sits outside the try block, so only
    // errors of reading the proof are reworded above.
    auto styles = read->fonts.styles();
    for (auto& font : styles) font.refreshInfoFromBinary();
    read->fonts.setStyles(std::move(styles));
    return std::move(*read);
}

// The header and label texts of a proof and its header arrangement; fonts by their index.
int proofHeaderData(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--proof-name", "--projects"});
    const auto& positional = args.positional(2, 2);
    loadProjectsArgument(args);
    const Proof proof = readOpenedProof(positional[1]);
    // Computed once and given to both calls below, so the two header results rest on the same
    // label texts.
    const auto labels = section_label_contents::labelContentsBySection(proof);
    const auto proofName = args.value("--proof-name");
    // Two views of the same headers: the first has the separate lists of font and section headers,
    // the second has the chosen header layout and one entry per section. The report takes the
    // lists from the first and the rest from the second.
    const auto all = proof_header_data::allHeadersAndLabels(proof, proofName, labels);
    const auto final = proof_header_data::headerAndLabelContentsInSectionOrder(proof, proofName, labels);
    Json sections = Json::array();
    for (const auto& entry : final.allSectionHeadersAndLabels) {
        // An empty entry is printed as null, which keeps the list in step with the positions it
        // was built for.
        sections.push_back(entry ? sharedJSONEncoder().encodeToJson(*entry) : Json(nullptr));
    }
    Json singleHeaders = Json::array();
    for (const auto& label : all.singleStyleFontInfoHeaders) {
        // Stays null when the label's font style is not among the proof's styles.
        Json index = nullptr;
        for (size_t i = 0; i < proof.fonts.styles().size(); ++i) {
            if (proof.fonts.styles()[i].id == label.fontStyleID) index = i;
        }
        singleHeaders.push_back({{"string", label.string}, {"font", index}});
    }
    Json out;
    out["headerLayout"] = std::string(rawValue(final.headerLayout));
    out["sections"] = sections;
    out["singleStyleFontInfoHeaders"] = singleHeaders;
    out["multiStyleFontInfoHeaders"] = all.multiStyleFontInfoHeaders;
    out["singleStyleSectionInfoHeaders"] = all.singleStyleSectionInfoHeaders;
    out["multiStyleSectionInfoHeaders"] = all.multiStyleSectionInfoHeaders;
    printJson(out);
    return 0;
}

// The two texts the proof engine is called with, written to OUTDIR/proof.json and
// OUTDIR/supplemental.json, with the proof's own header data (its layout unless overridden).
int proofEngineJSON(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--header-layout", "--font-index", "--projects"});
    const auto& positional = args.positional(3, 3);
    loadProjectsArgument(args);
    const Proof proof = readOpenedProof(positional[1]);
    // Only wholeness is tested here. The number is passed on to engineTexts as a signed integer,
    // along with the proof.
    const double index = args.number("--font-index", 0);
    if (index != static_cast<double>(static_cast<int64_t>(index))) throw ProbeError("--font-index must be a whole number");
    const auto data = proof_header_data::headerAndLabelContentsInSectionOrder(
        proof, std::nullopt, section_label_contents::labelContentsBySection(proof));
    // Starts from the layout that the header data chose for this proof. The option replaces only
    // this value; the section headers and labels passed on below stay as they were computed.
    auto layout = data.headerLayout;
    if (auto named = args.value("--header-layout")) {
        auto chosen = fromRawValue<ProofHeader::Layout>(*named);
        if (!chosen) throw ProbeError("--header-layout must be singleLine or multiLine");
        layout = *chosen;
    }
    auto texts = proof_engine_json::engineTexts(proof, layout, data.allSectionHeadersAndLabels, static_cast<int64_t>(index));
    // The result holds either an error or the two texts, so the error has to be ruled out before
    // std::get takes the texts. Since this comes before the folder is created, a failed generation
    // leaves nothing on disk.
    if (auto* failure = std::get_if<ProofGenerator::ResultError>(&texts)) throw ProbeError(failure->what());
    const auto folder = url::fromUserPath(positional[2]);
    // Creates missing parent folders too and does nothing if the folder is already there.
    std::filesystem::create_directories(folder);
    const auto proofPath = folder / "proof.json";
    const auto supplementalPath = folder / "supplemental.json";
    const auto& written = std::get<proof_engine_json::EngineTexts>(texts);
    // Pairs each path with a pointer, so the texts are not copied. Each file is written
    // atomically, but the two are not written as a unit: if the second fails, the new proof.json
    // is already in place.
    for (const auto& [path, text] : {std::pair{proofPath, &written.proof}, std::pair{supplementalPath, &written.supplemental}}) {
        try {
            files::writeFileAtomically(path, *text);
        } catch (const std::exception& error) {
            throw ProbeError("cannot write " + path.string() + ": " + error.what());
        }
    }
    printJson({{"proof", proofPath.string()}, {"supplemental", supplementalPath.string()}});
    return 0;
}

// Dispatches in two stages. The five actions tested first take options, so they get the raw
// arguments and parse them with their own lists; for them the action must be the very first word.
// The others are parsed here with an empty option list. An action that gains an option has to move
// to the first group. With no arguments at all the empty tests protect raw[0], and the positional
// check below deals with it.
int proofCommand(const std::vector<std::string>& raw) {
    if (!raw.empty() && raw[0] == "header-data") return proofHeaderData(raw);
    if (!raw.empty() && raw[0] == "engine-json") return proofEngineJSON(raw);
    if (!raw.empty() && raw[0] == "export-plan") return proofExportPlan(raw);
    if (!raw.empty() && raw[0] == "lines") return proofLines(raw);
    if (!raw.empty() && raw[0] == "fonts") return proofFonts(raw);
    const Arguments args(raw, {});
    // Only a lower bound is given, as the number of files differs between actions; each one checks
    // its own count.
    const auto& positional = args.positional(1);
    const auto& action = positional[0];
    if (action == "read") return proofRead(positional);
    if (action == "resave") return proofResave(positional);
    if (action == "new") return proofNew(positional);
    if (action == "sections") return proofSections(positional);
    if (action == "label-contents") return proofLabelContents(positional);
    throw ProbeError("unknown proof action " + action);
}

// Registers one command for all the actions, so a new action needs its branch in proofCommand and
// its usage in this text.
const Registrar proofRegistrar{{"proof", "proof read FILE | proof resave FILE OUT | proof new OUT [PATH...] | proof sections FILE | proof lines FILE --section N --font FONT | proof fonts FILE [--projects FILE] | proof label-contents FILE | proof header-data FILE [--proof-name NAME] [--projects FILE] | proof engine-json FILE OUTDIR [--header-layout singleLine|multiLine] [--font-index N] | proof export-plan FILE [--pdfs N] "
                                "[--date YYYY-MM-DDTHH:MM:SS] [--folder-answer PATH|none|cancel]",
                                "reads a proof document (and saves it again as the application does)", proofCommand}};

}  // namespace

}  // namespace kn::probe
