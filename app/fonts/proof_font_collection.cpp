/*
 * Keeps the ordered fonts of a proof together with the default font, the sort criteria and the
 * slant origin. Changes to the list go through setStyles, which decides whether to sort and lets
 * assignStyles repair the default; adding, removing, moving and relinking all build a new vector
 * and end there. The default is held as an id, so it survives reordering, and defaultStyle
 * resolves it to a font that can be drawn where possible. For storage, encode swaps live project
 * styles for detached records, and decode finds their projects again through the shared project
 * directory.
 */
#include "app/fonts/proof_font_collection.hpp"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "app/coding/coding.hpp"
#include "app/fonts/font_file_check.hpp"
#include "app/fonts/proof_font_sorting.hpp"
#include "app/foundation/collection_extensions.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/projects/font_project_info.hpp"
#include "platform/native/files/content_type.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"

namespace kn {

namespace {

using ProjectType = FontProject::FontProjectType;

bool projectOfType(const ProofFont& font, ProjectType type) {
    if (!font.associatedFontProjectStyle) return false;
    // An unknown project matches no type, so its fonts count neither as Glyphs nor as UFO.
    auto project = font.fontProject();
    return project && project->type == type;
}

// Returns a pointer into the given vector, valid only until that vector changes. It is null both
// for an unset id and for one that no font has.
const ProofFont* fontWithID(const std::vector<ProofFont>& fonts, const std::optional<Uuid>& id) {
    if (!id) return nullptr;
    for (const auto& font : fonts) {
        if (font.id == *id) return &font;
    }
    return nullptr;
}

// Whether the first face of the file is a variable font.
bool firstFaceHasVariationAxes(const url::Url& file) {
    auto fontFile = FontFile::open(file);
    if (!fontFile) return false;
    const auto descriptors = fontFile->descriptors();
    return !descriptors.empty() && !descriptors.front().font().variationAxes().empty();
}

FontSourceIdentity projectStyleIdentity(const FontProject::Style& style) {
    return FontSourceIdentity::projectStyle(style.parentID, style.id);
}

template <class Key>
void putInOrder(std::vector<std::pair<Key, url::Url>>& entries, const Key& key, const url::Url& value) {
    // Acts as a map that remembers insertion order: a repeated key takes the new value but keeps
    // its first place. Adding A=1, B=2, A=3 leaves A=3, B=2.
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries.emplace_back(key, value);
}

// The live style of a stored style record in its project.
std::optional<FontProject::Style> restoredProjectStyle(const FontProjectStyleInfo& record,
                                                       const std::optional<FontProject>& project,
                                                       const FontProjectDirectory& directory) {
    if (!project) return std::nullopt;
    // An open project holds the current style, which is preferred to the stored copy. If the
    // project is not open, or no longer has the style, one is built from the record, so the font
    // keeps its link to the project.
    if (auto open = directory.openProject(project->id)) {
        if (const auto* style = open->style(record.id)) return *style;
    }
    return FontProject::Style{record.id, project->id, record.styleName(), record.type, record.active, record.info};
}

}  // namespace

void ProofFontCollection::setStyles(std::vector<ProofFont> styles) {
    // Sorting needs the info of every font, and the check must run on the incoming vector before
    // it is moved away. While info is lacking the given order stays, and resortStyles can sort
    // once it is loaded.
    const bool sort = sortActively && !sortCriteria_.empty() && fontInfoIsLoadedForAll(styles);
    assignStyles(std::move(styles), sort);
}

void ProofFontCollection::resortStyles() {
    if (!sortActively || sortCriteria_.empty() || !fontInfoIsLoadedForAllStyles()) return;
    // Moving styles_ into the parameter leaves the member unspecified until assignStyles puts the
    // vector back, so nothing may read styles_ in between.
    assignStyles(std::move(styles_), true);
}

void ProofFontCollection::assignStyles(std::vector<ProofFont> styles, bool sort) {
    // A default that is gone goes to the first available style in the order given, before sorting.
    std::optional<std::optional<Uuid>> replacedDefault;
    if (!styles.empty() && defaultIDIsStale(styles)) replacedDefault = firstAvailableStyleID(styles);
    styles_ = std::move(styles);
    updateDefaultSlantOrigin();
    if (sort) sortStyles(styles_);
    if (styles_.empty()) {
        defaultID.reset();
    } else if (replacedDefault) {
        defaultID = *replacedDefault;
    }
}

void ProofFontCollection::setSortCriteria(std::vector<SortCriterion> criteria) {
    sortCriteria_ = std::move(criteria);
    // Sorting in place is enough here: the set of fonts stays the same, so the default's id still
    // points to one of them.
    if (sortActively && !sortCriteria_.empty() && fontInfoIsLoadedForAllStyles()) sortStyles(styles_);
}

void ProofFontCollection::sortStyles(std::vector<ProofFont>& fonts) const { sortFonts(fonts, sortCriteria_); }

bool ProofFontCollection::sortsBefore(const ProofFont& first, const ProofFont& second) const {
    return kn::sortsBefore(first, second, sortCriteria_);
}

bool ProofFontCollection::fontInfoIsLoadedForAllStyles() const { return fontInfoIsLoadedForAll(styles_); }

std::vector<ProofFont> ProofFontCollection::fonts(const std::set<size_t>& offsets) const {
    std::vector<ProofFont> result;
    // The set runs in ascending order, so the result follows the proof's order; offsets past the
    // end are skipped.
    for (size_t offset : offsets) {
        if (offset < styles_.size()) result.push_back(styles_[offset]);
    }
    return result;
}

std::vector<ProofFont> ProofFontCollection::removeStyles(const std::set<size_t>& offsets) {
    // The removed fonts are copied before setStyles replaces the list that the offsets refer to.
    auto removed = fonts(offsets);
    std::vector<ProofFont> kept;
    for (size_t i = 0; i < styles_.size(); ++i) {
        if (!offsets.count(i)) kept.push_back(styles_[i]);
    }
    setStyles(std::move(kept));
    return removed;
}

void ProofFontCollection::moveStyles(const std::set<size_t>& offsets, long destination) {
    const size_t count = styles_.size();
    // The destination is a gap in the list as it was before the move; negative values become 0 and
    // large ones the end.
    const size_t target = destination < 0 ? 0 : std::min(static_cast<size_t>(destination), count);
    std::vector<ProofFont> moving, remaining;
    size_t insertAt = 0;
    for (size_t i = 0; i < count; ++i) {
        if (offsets.count(i)) {
            moving.push_back(styles_[i]);
        } else {
            // Counts the staying fonts ahead of the gap, which gives the insertion point once the
            // moving ones are taken out. For A B C D, offsets 0 and 2 and destination 3, B and D
            // stay, only B lies before the gap, and the result is B A C D.
            if (i < target) ++insertAt;
            remaining.push_back(styles_[i]);
        }
    }
    remaining.insert(remaining.begin() + static_cast<long>(insertAt), moving.begin(), moving.end());
    // With active sorting and all info loaded, setStyles sorts again, and the moved order gives
    // way to the criteria.
    setStyles(std::move(remaining));
}

void ProofFontCollection::updateDefaultSlantOrigin() {
    // An origin that is already set, by a document or an earlier call, is left alone, so later
    // changes of the list do not alter the proof's slant handling.
    if (slantOrigin || styles_.empty()) return;
    const bool glyphs = containsGlyphsProjectStyles();
    const bool ufo = containsUFOProjectStyles();
    if (glyphs && !ufo) {
        slantOrigin = SlantedSideBearingOrigin::halfXHeight;
    } else if (ufo && !glyphs) {
        slantOrigin = SlantedSideBearingOrigin::baseline;
    } else if (glyphs && ufo) {
        // With both project types present the default font decides: baseline if it belongs to a
        // UFO project, else half the x-height, also when no default is found.
        const ProofFont* font = fontWithID(styles_, defaultID);
        const bool isUFO = font && projectOfType(*font, ProjectType::UFO);
        slantOrigin = isUFO ? SlantedSideBearingOrigin::baseline : SlantedSideBearingOrigin::halfXHeight;
    }
}

std::optional<ProofFont> ProofFontCollection::defaultStyle() const {
    if (styles_.empty()) return std::nullopt;
    // A single drawable font wins outright, whatever the default's id says. An inactive default
    // can still be chosen below when the number of drawable fonts is not one.
    auto available = activeAvailableFonts(styles_);
    if (available.size() == 1) return available.front();
    const ProofFont* font = fontWithID(styles_, defaultID);
    // A default whose source exists but whose file gives no font is returned only if nothing
    // better can be drawn.
    if (font && font->sourceIsAvailable() && (!hasUnusableFile(*font) || available.empty())) return *font;
    // A default whose file gives no font yields to a font that can be drawn.
    if (font && font->sourceIsAvailable() && !available.empty()) return available.front();
    return firstAvailableStyle();
}

std::optional<ProofFont> ProofFontCollection::firstAvailableStyle() const {
    const ProofFont* font = fontWithID(styles_, firstAvailableStyleID(styles_));
    if (font && font->sourceIsAvailable()) return *font;
    return std::nullopt;
}

std::optional<Uuid> ProofFontCollection::firstAvailableStyleID(const std::vector<ProofFont>& fonts) {
    std::optional<Uuid> firstAvailable;
    for (const auto& font : fonts) {
        if (!font.sourceIsAvailable()) continue;
        // The first active available font ends the search. An inactive one is remembered and used
        // only if no active font follows, so for an inactive A and an active B, both available,
        // the answer is B.
        if (font.active) return font.id;
        if (!firstAvailable) firstAvailable = font.id;
    }
    return firstAvailable;
}

bool ProofFontCollection::defaultIDIsStale(const std::vector<ProofFont>& fonts) const {
    // An unset default counts as stale too. A default whose file has vanished does not, as long as
    // its font is still in the list, so it is the default again when the file returns.
    return fontWithID(fonts, defaultID) == nullptr;
}

std::optional<Uuid> ProofFontCollection::defaultIDFromIndex(int64_t index, const std::vector<ProofFont>& fonts) {
    if (fonts.empty()) return std::nullopt;
    const int64_t last = static_cast<int64_t>(fonts.size()) - 1;
    // The index is clamped into the list: with three fonts, 7 means the last and -1 the first. If
    // that font's source is unavailable, the first available font is taken instead.
    const auto& font = fonts[static_cast<size_t>(std::clamp<int64_t>(index, 0, last))];
    if (font.sourceIsAvailable()) return font.id;
    return firstAvailableStyleID(fonts);
}

SlantedSideBearingOrigin ProofFontCollection::effectiveSlantOrigin() const {
    return slantOrigin.value_or(SlantedSideBearingOrigin::halfXHeight);
}

std::vector<ProofFont> ProofFontCollection::activeAvailableFonts(const std::vector<ProofFont>& fonts) {
    std::vector<ProofFont> result;
    for (const auto& font : fonts) {
        if (font.active && font.sourceIsAvailable() && !hasUnusableFile(font)) result.push_back(font);
    }
    return result;
}

bool ProofFontCollection::hasUnusableFile(const ProofFont& font) {
    // A project style without a binary has no file to check and so is not reported here.
    return font.binaryURL && font_file_check::problem(*font.binaryURL).has_value();
}

std::vector<ProofFont> ProofFontCollection::activeFonts(const std::vector<ProofFont>& fonts) {
    std::vector<ProofFont> result;
    for (const auto& font : fonts) {
        if (font.active) result.push_back(font);
    }
    return result;
}

bool ProofFontCollection::containsProjectStyles() const {
    return std::any_of(styles_.begin(), styles_.end(), [](const ProofFont& f) { return f.associatedFontProjectStyle.has_value(); });
}

bool ProofFontCollection::containsGlyphsProjectStyles() const {
    return std::any_of(styles_.begin(), styles_.end(), [](const ProofFont& f) { return projectOfType(f, ProjectType::GlyphsFormat3); });
}

bool ProofFontCollection::containsUFOProjectStyles() const {
    return std::any_of(styles_.begin(), styles_.end(), [](const ProofFont& f) { return projectOfType(f, ProjectType::UFO); });
}

std::set<std::string> ProofFontCollection::projectStyleIDs() const {
    std::set<std::string> ids;
    for (const auto& font : styles_) {
        if (font.associatedFontProjectStyle) ids.insert(font.associatedFontProjectStyle->id);
    }
    return ids;
}

std::set<Uuid> ProofFontCollection::projectIDs() const {
    std::set<Uuid> ids;
    for (const auto& font : styles_) {
        if (font.associatedFontProjectStyle) ids.insert(font.associatedFontProjectStyle->parentID);
    }
    return ids;
}

bool ProofFontCollection::contains(const FontProject::Style& style) const {
    // The two id sets give a quick no, but not a yes: with style a of project P and style b of
    // project Q in the proof, the pair P and b passes both tests. The comparison of whole styles
    // below settles it.
    if (!projectIDs().count(style.parentID) || !projectStyleIDs().count(style.id)) return false;
    return std::any_of(styles_.begin(), styles_.end(),
                       [&](const ProofFont& f) { return f.associatedFontProjectStyle == style; });
}

std::vector<ProofFont> ProofFontCollection::existingFonts(const std::vector<FontProject::Style>& styles) const {
    std::vector<ProofFont> result;
    for (const auto& font : styles_) {
        if (font.associatedFontProjectStyle &&
            std::find(styles.begin(), styles.end(), *font.associatedFontProjectStyle) != styles.end()) {
            result.push_back(font);
        }
    }
    return result;
}

bool ProofFontCollection::fontInfoDiffers(const ProofFontCollection& other) const {
    const size_t count = std::min(styles_.size(), other.styles_.size());
    for (size_t i = 0; i < count; ++i) {
        if (styles_[i].info() != other.styles_[i].info()) return true;
    }
    return false;
}

std::vector<SortCriterion> ProofFontCollection::validSortCriteria() const {
    std::vector<SortCriterion> valid;
    for (const auto& criterion : sortCriteria_) {
        // A custom axis criterion is dropped when validating its tag would change it, so a tag is
        // either used as written or not at all.
        if (criterion.attribute.kind() == SortAttribute::Kind::customAxis &&
            validatedTag(criterion.attribute.tag()) != criterion.attribute.tag()) {
            continue;
        }
        valid.push_back(criterion);
    }
    return uniqueSortCriteria(valid);
}

std::vector<SortCriterion> ProofFontCollection::uniqueSortCriteria(const std::vector<SortCriterion>& criteria) {
    std::vector<SortCriterion> unique;
    std::set<std::string> seen;
    for (const auto& criterion : criteria) {
        // The first criterion for an attribute is kept and later ones are dropped, since an
        // earlier place means a higher sort priority.
        if (seen.insert(criterion.attribute.stringValue()).second) unique.push_back(criterion);
    }
    return unique;
}

bool ProofFontCollection::projectStylesAllHaveBinaries() const {
    return std::all_of(styles_.begin(), styles_.end(), [](const ProofFont& f) {
        return !f.associatedFontProjectStyle || f.binaryURL.has_value();
    });
}

// Counts sources that are missing or unusable, not all sources. Files and projects count once
// however many fonts share them, while each font with neither counts by itself. Two fonts of one
// missing file, one font of an unknown project and one font without any source give 1 + 1 + 1 = 3.
int64_t ProofFontCollection::distinctFontSourceCount() const {
    std::vector<url::Url> missingFiles;
    std::set<Uuid> missingProjects;
    int64_t withoutSource = 0;
    for (const auto& font : styles_) {
        if (font.binaryURL) {
            // A file that gives no font counts with the missing ones: the button warns of both.
            if ((!url::fileExists(*font.binaryURL) || hasUnusableFile(font)) &&
                std::find(missingFiles.begin(), missingFiles.end(), *font.binaryURL) == missingFiles.end()) {
                missingFiles.push_back(*font.binaryURL);
            }
        } else if (font.associatedFontProjectStyle) {
            auto project = font.fontProject();
            if (!project) {
                missingProjects.insert(font.associatedFontProjectStyle->parentID);
            } else if (project->fileURL && !url::fileExists(*project->fileURL)) {
                missingProjects.insert(project->id);
            }
        } else {
            ++withoutSource;
        }
    }
    return static_cast<int64_t>(missingFiles.size() + missingProjects.size()) + withoutSource;
}

bool ProofFontCollection::usesChangedProjects(const std::map<Uuid, Uuid>& changes) const {
    for (const auto& id : projectIDs()) {
        if (changes.count(id)) return true;
    }
    return false;
}

bool ProofFontCollection::usesAnyOfStyles(const std::vector<FontProject::Style>& styles) const {
    const auto projects = projectIDs();
    const auto ids = projectStyleIDs();
    for (const auto& style : styles) {
        // As in contains, the sets only rule styles out; the inner loop checks that both ids
        // belong to the same font. Unlike contains, it ignores differences in the rest of the
        // style.
        if (!projects.count(style.parentID) || !ids.count(style.id)) continue;
        for (const auto& font : styles_) {
            const auto& own = font.associatedFontProjectStyle;
            if (own && own->id == style.id && own->parentID == style.parentID) return true;
        }
    }
    return false;
}

void ProofFontCollection::relinkChangedProjects(const std::map<Uuid, Uuid>& changes) {
    // The map leads from old project ids to new ones. Only the projects that are a target are
    // collected, so the loop over the fonts searches a short list.
    std::vector<FontProject> candidates;
    for (auto& project : FontProjectDirectory::shared().allProjects()) {
        for (const auto& [from, to] : changes) {
            if (project.id == to) {
                candidates.push_back(project);
                break;
            }
        }
    }
    std::vector<ProofFont> fonts = styles_;
    for (auto& font : fonts) {
        if (!font.associatedFontProjectStyle) continue;
        auto change = changes.find(font.associatedFontProjectStyle->parentID);
        if (change == changes.end()) continue;
        for (const auto& project : candidates) {
            if (project.id != change->second) continue;
            // The style is looked up under its old id in the new project and replaced whole, which
            // also brings in the new parent id. If the new project lacks it, the font keeps its
            // old link.
            if (const auto* style = project.style(font.associatedFontProjectStyle->id)) font.associatedFontProjectStyle = *style;
            break;
        }
    }
    setStyles(std::move(fonts));
}

std::vector<std::pair<FontVariantIdentity, url::Url>> ProofFontCollection::binaryVariantURLs() const {
    std::vector<std::pair<FontVariantIdentity, url::Url>> entries;
    for (const auto& font : styles_) {
        // Reading the identity without a check holds because a font with a binary has a source
        // identity. Fonts with the same file, face and axis values share one entry.
        if (font.binaryURL) putInOrder(entries, *font.variantIdentity(), *font.binaryURL);
    }
    return entries;
}

std::vector<std::pair<FontSourceIdentity, url::Url>> ProofFontCollection::ufoProjectSourceURLs() const {
    std::vector<std::pair<FontSourceIdentity, url::Url>> entries;
    for (const auto& font : styles_) {
        if (!font.associatedFontProjectStyle) continue;
        auto project = font.fontProject();
        if (project && project->type == ProjectType::UFO && project->fileURL) {
            // The key is the single style but the value is the file of its project, so several
            // styles of one project lead to the same location.
            putInOrder(entries, projectStyleIdentity(*font.associatedFontProjectStyle), *project->fileURL);
        }
    }
    return entries;
}

std::vector<FontSourceIdentity> ProofFontCollection::prioritizedGlyphsProjectStyles() const {
    std::vector<ProofFont> candidates;
    // The order of the candidates is the priority: the font that defaultStyle resolves to, then
    // the one chosen by id, which may differ, then the active fonts in proof order. The search
    // before each push keeps the first place of a repeated style.
    if (auto font = defaultStyle()) candidates.push_back(*font);
    if (const ProofFont* font = fontWithID(styles_, defaultID)) candidates.push_back(*font);
    for (const auto& font : activeFonts(styles_)) candidates.push_back(font);
    std::vector<FontSourceIdentity> result;
    for (const auto& font : candidates) {
        if (!projectOfType(font, ProjectType::GlyphsFormat3)) continue;
        // projectOfType has already made sure that the live style is present.
        auto identity = projectStyleIdentity(*font.associatedFontProjectStyle);
        if (std::find(result.begin(), result.end(), identity) == result.end()) result.push_back(identity);
    }
    return result;
}

std::vector<url::Url> ProofFontCollection::newFontFileURLs(const std::vector<url::Url>& urls) const {
    std::vector<url::Url> existing;
    for (const auto& font : styles_) {
        if (font.binaryURL) existing.push_back(*font.binaryURL);
    }
    std::vector<url::Url> kept;
    for (const auto& candidate : urls) {
        // A file already in the proof is normally left out. A variable font may be added again,
        // because each entry can stand for a different location of it.
        if (!url::containsSameFile(existing, candidate) || firstFaceHasVariationAxes(candidate)) kept.push_back(candidate);
    }
    return kept;
}

std::vector<ProofFont> ProofFontCollection::addFonts(const std::vector<url::Url>& urls) {
    const auto expanded = url::expandingFolders(urls, {ContentType::font()}, true, false);
    const auto added = newFontFileURLs(expanded);
    std::vector<ProofFont> fonts;
    fonts.reserve(styles_.size() + added.size());
    fonts.insert(fonts.end(), styles_.begin(), styles_.end());
    for (const auto& file : added) fonts.push_back(ProofFont::file(file));
    setStyles(std::move(fonts));
    // Looked up by hash: a tree of paths compared them part by part, some ten times for each of
    // a few hundred dropped files.
    const auto hash = [](const url::Url& file) { return std::filesystem::hash_value(file); };
    // Built from all expanded files and not just the added ones, so the result also holds fonts
    // that were in the proof before. The size passed as bucket count avoids rehashing while it
    // fills.
    const std::unordered_set<url::Url, decltype(hash)> files(expanded.begin(), expanded.end(), expanded.size(), hash);
    std::vector<ProofFont> result;
    // The result is read from styles_ after setStyles, so it follows the final order, sorted or
    // not.
    for (const auto& font : styles_) {
        if (font.binaryURL && files.contains(*font.binaryURL)) result.push_back(font);
    }
    return result;
}

std::vector<FontProject::Style> ProofFontCollection::stylesNotInProof(const std::vector<FontProject::Style>& styles) const {
    std::vector<FontProject::Style> kept;
    for (const auto& style : styles) {
        if (!contains(style)) kept.push_back(style);
    }
    return kept;
}

std::vector<ProofFont> ProofFontCollection::addStyles(const std::vector<FontProject::Style>& styles) {
    // Must be taken before the new fonts join the list; afterwards they would match too and be
    // returned twice.
    const auto existing = existingFonts(styles);
    std::vector<ProofFont> added;
    for (const auto& style : stylesNotInProof(styles)) added.push_back(ProofFont::projectStyle(style));
    std::vector<ProofFont> fonts = styles_;
    fonts.insert(fonts.end(), added.begin(), added.end());
    setStyles(std::move(fonts));
    std::vector<FontProject::Style> instances;
    for (const auto& style : styles) {
        if (style.type == FontProject::StyleType::staticInstance || style.type == FontProject::StyleType::variableInstance) {
            instances.push_back(style);
        }
    }
    // Covers every instance style that was passed in, including those already in the proof, and
    // not master or generic ones.
    FontProjectDirectory::shared().requestPermanentInstanceIDs(instances);
    // The new fonts come first, then those already present. Copies keep their ids, so callers can
    // find the same fonts in the collection.
    added.insert(added.end(), existing.begin(), existing.end());
    return added;
}

void ProofFontCollection::encode(Encoder& encoder) const {
    // The default is stored as a position because font ids are not written. Index 0 also stands
    // for "no default".
    int64_t defaultIndex = 0;
    for (size_t i = 0; i < styles_.size(); ++i) {
        if (isDefault(styles_[i].id)) {
            defaultIndex = static_cast<int64_t>(i);
            break;
        }
    }
    encoder.encode("default", defaultIndex);
    encoder.encodeIfPresent("slantOrigin", slantOrigin);
    // Without criteria the sort switch is not written either, and reads back as off.
    if (!sortCriteria_.empty()) {
        encoder.encode("sortActively", sortActively);
        encoder.encode("sortCriteria", sortCriteria_);
    }
    auto& directory = FontProjectDirectory::shared();
    std::vector<Uuid> parentIDs;
    for (const auto& font : styles_) {
        if (font.associatedFontProjectStyle) parentIDs.push_back(font.associatedFontProjectStyle->parentID);
    }
    std::vector<FontProjectInfo> descriptions;
    // Each project is described once, however many of its styles are used. A project the directory
    // does not know gets no description.
    for (const auto& id : sequence::uniqued(parentIDs)) {
        if (auto project = directory.project(id)) descriptions.push_back(FontProjectInfo::of(*project));
    }
    encoder.encode("fontProjects", descriptions);
    std::vector<ProofFont> written = styles_;
    for (auto& font : written) {
        if (!font.associatedFontProjectStyle) continue;
        const auto& style = *font.associatedFontProjectStyle;
        // The key that ties a record to its project is the file path when the description has one,
        // else the project's id. decode builds its keys by the same rule, so the two must change
        // together.
        std::string key = style.parentID.uuidString();
        for (const auto& description : descriptions) {
            if (description.id == style.parentID) {
                if (description.filePath) key = *description.filePath;
                break;
            }
        }
        FontProjectStyleInfo record;
        record.id = style.id;
        record.type = style.type;
        record.active = style.active;
        record.project = key;
        record.info = style.info;
        // The record's info already holds the style name; it is stored separately only when there
        // is none.
        if (!style.info) record.storedStyleName = style.styleName;
        font.fontProjectStyle = record;
        // This has to be the last step, because "style" refers into the optional that is cleared
        // here. Only the written copy loses its live style; styles_ is untouched.
        font.associatedFontProjectStyle.reset();
    }
    encoder.encode("styles", written);
}

ProofFontCollection ProofFontCollection::decode(const Decoder& decoder) {
    ProofFontCollection collection;
    // A document may be a bare array of fonts, with no default, slant or sort settings, so these
    // are derived or left at their initial values. If the array does not decode, control goes on
    // to the keyed form below.
    if (decoder.json().is_array()) {
        std::optional<std::vector<ProofFont>> fonts;
        try {
            fonts = decoder.decode<std::vector<ProofFont>>();
        } catch (const DecodingError&) {
        }
        if (fonts) {
            collection.styles_ = std::move(*fonts);
            collection.defaultID = firstAvailableStyleID(collection.styles_);
            collection.updateDefaultSlantOrigin();
            return collection;
        }
    }
    auto fonts = decoder.decode<std::vector<ProofFont>>("styles");
    const auto defaultIndex = decoder.decodeIfPresent<int64_t>("default");
    const auto slantOrigin = decoder.decodeIfPresent<SlantedSideBearingOrigin>("slantOrigin");
    const bool sortActively = decoder.decodeIfPresent<bool>("sortActively").value_or(false);
    std::vector<SortCriterion> criteria;
    if (auto list = decoder.nestedIfPresent("sortCriteria"); list && list->json().is_array()) {
        // Read leniently and freed of repeats, so one bad criterion does not cost the others or
        // the document.
        criteria = uniqueSortCriteria(list->decode<LossyDecodableList<SortCriterion>>().elements);
    }
    const auto descriptions = decoder.decodeIfPresent<std::vector<FontProjectInfo>>("fontProjects");
    const bool storedStyles =
        std::any_of(fonts.begin(), fonts.end(), [](const ProofFont& f) { return f.fontProjectStyle.has_value(); });
    if (descriptions && storedStyles) {
        auto& directory = FontProjectDirectory::shared();
        // Read once, before the loop, and shared by the matching of all descriptions.
        const auto newProjects = directory.readNewProjectRecords();
        std::map<std::string, FontProject> projects;
        std::map<std::string, FontProjectInfo> unresolved;
        for (const auto& description : *descriptions) {
            const std::string key = description.filePath.value_or(description.id.uuidString());
            if (auto project = description.matchingFontProject(directory, newProjects)) {
                projects.insert_or_assign(key, *project);
            } else {
                unresolved.insert_or_assign(key, description);
            }
        }
        for (auto& font : fonts) {
            if (!font.fontProjectStyle) continue;
            const std::string& key = font.fontProjectStyle->project;
            std::optional<FontProject> project;
            if (auto it = projects.find(key); it != projects.end()) project = it->second;
            auto style = restoredProjectStyle(*font.fontProjectStyle, project, directory);
            if (style) directory.recordStyleInUnopenProject(*style);
            // Each stored project font is rebuilt with just its active flag, names and live style.
            // If its project was not found it has no style, and the names, with the family taken
            // from the unresolved description, are what is left to show.
            ProofFont restored;
            restored.active = font.active;
            if (project) {
                restored.storedFamilyName = project->familyName;
            } else if (auto it = unresolved.find(key); it != unresolved.end()) {
                restored.storedFamilyName = it->second.familyName;
            }
            restored.storedStyleName = font.styleName();
            restored.associatedFontProjectStyle = style;
            // Replacing the font comes last, since "key" refers into its old record. The rebuilt
            // font has a new id, so the default can be chosen only after this loop.
            font = std::move(restored);
        }
    }
    // Assigned directly and not through setStyles, so the stored order is kept and the stored
    // index still points to the right font; no sorting happens here.
    collection.styles_ = std::move(fonts);
    if (!collection.styles_.empty()) {
        collection.defaultID = defaultIndex ? defaultIDFromIndex(*defaultIndex, collection.styles_)
                                            : firstAvailableStyleID(collection.styles_);
    }
    collection.slantOrigin = slantOrigin;
    collection.sortActively = sortActively;
    collection.sortCriteria_ = std::move(criteria);
    // Runs after the default and the stored origin are set: a stored origin must win, and with
    // mixed project types the choice depends on the default font.
    collection.updateDefaultSlantOrigin();
    return collection;
}

bool operator==(const ProofFontCollection& a, const ProofFontCollection& b) {
    // The fonts compare by source and not by id, but defaultID is compared as an id. A copy keeps
    // its ids and so equals its source.
    return a.sortActively == b.sortActively && a.sortCriteria_ == b.sortCriteria_ && a.styles_ == b.styles_ &&
           a.slantOrigin == b.slantOrigin && a.defaultID == b.defaultID;
}

ProofFontCollection::ProofFontCollection(const ProofFontCollection& other) = default;
ProofFontCollection::ProofFontCollection(ProofFontCollection&& other) noexcept = default;
ProofFontCollection& ProofFontCollection::operator=(const ProofFontCollection& other) = default;
ProofFontCollection& ProofFontCollection::operator=(ProofFontCollection&& other) noexcept = default;
ProofFontCollection::~ProofFontCollection() = default;

}  // namespace kn
