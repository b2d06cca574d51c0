/*
 * Answers questions about a font at a size: metrics, names, tables, glyph lookups, advances,
 * outlines and the faces handed to FreeType. A Font is a handle on a shared, unchanging State
 * (size, matrix, features) that points to a FontInstance, one face at one set of variation
 * coordinates; the with... methods copy the State and leave the original alone. Instances are
 * shared through a table of weak pointers in the face, so fonts that differ only in size use one
 * HarfBuzz font and one extents cache. HarfBuzz results come in subunits of a font unit and become
 * points through harfBuzzToPoints. FreeType faces are made on demand, from copies of some glyphs
 * first and of the whole face later.
 */
#include "platform/native/fonts/font.hpp"

#include <algorithm>
#include <functional>

#include "platform/native/core/hashing.hpp"
#include "platform/native/fonts/cmap_table.hpp"
#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/font_internals.hpp"
#include "platform/native/fonts/name_table.hpp"
#include "platform/native/fonts/post_table.hpp"
#include "platform/native/fonts/table_bytes.hpp"

namespace kn {

namespace {

constexpr uint32_t tagOS2 = HB_TAG('O', 'S', '/', '2');
constexpr uint32_t tagPost = HB_TAG('p', 'o', 's', 't');

// The casts to uint8_t come first because char may be signed: a byte of 0xF4 would otherwise widen
// to a negative number and spoil the high byte. The bytes 01 F4 give 500.
uint16_t be16(const char* p) {
    return static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]));
}
uint32_t be32(const char* p) { return (static_cast<uint32_t>(be16(p)) << 16) | be16(p + 2); }

// Reads a big-endian field of a table; absent when the table is missing or too short.
template <typename T>
std::optional<T> tableField(hb_face_t* face, uint32_t tag, unsigned offset) {
    // The reference taken here is given back by hb_blob_destroy below, so the value must be read
    // out of the blob before that. For a missing table HarfBuzz hands out the empty blob, whose
    // length is 0.
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::optional<T> result;
    // The whole field has to lie inside the table: a two-byte field at offset 88 needs a table of
    // at least 90 bytes.
    if (data && offset + sizeof(T) <= length) {
        if constexpr (sizeof(T) == 2) {
            result = static_cast<T>(be16(data + offset));
        } else {
            result = static_cast<T>(be32(data + offset));
        }
    }
    hb_blob_destroy(blob);
    return result;
}


// Keeps ASCII letters and digits only, byte by byte, so spaces, punctuation and all bytes of
// non-ASCII UTF-8 characters drop out: "Semi Bold" becomes "SemiBold". Text without any such
// letter or digit gives an empty string.
std::string alphanumeric(const std::string& text) {
    std::string result;
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) result += c;
    }
    return result;
}

// Outline collection through HarfBuzz's draw callbacks (coordinates in hb_font units), into a
// GlyphOutline or, when only its bounds are wanted, into OutlineBounds.
template <class Target>
struct OutlineSink {
    // Target has to offer moveTo, lineTo, quadTo, cubicTo and close, since the callbacks below
    // pass the drawing on to these without knowing which type it is.
    Target outline;
    // Multiplies the incoming coordinates before the matrix does, so the translation of the matrix
    // is in the scaled units (points, when scale is harfBuzzToPoints) and is not scaled itself.
    double scale = 1;
    AffineTransform matrix;
    Point map(float x, float y) const { return matrix.apply({x * scale, y * scale}); }
};

// HarfBuzz passes `data` through untouched from hb_font_get_glyph_shape. The cast is unchecked, so
// the callbacks made for one Target must only ever be given an OutlineSink of that same Target.
template <class Target>
void drawMoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* sink = static_cast<OutlineSink<Target>*>(data);
    sink->outline.moveTo(sink->map(x, y));
}
template <class Target>
void drawLineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* sink = static_cast<OutlineSink<Target>*>(data);
    sink->outline.lineTo(sink->map(x, y));
}
// The control point goes through the same mapping as the end point. An affine map of the control
// points gives the mapped curve, so no curve has to be flattened first.
template <class Target>
void drawQuadTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
    auto* sink = static_cast<OutlineSink<Target>*>(data);
    sink->outline.quadTo(sink->map(cx, cy), sink->map(x, y));
}
template <class Target>
void drawCubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
                 float y, void*) {
    auto* sink = static_cast<OutlineSink<Target>*>(data);
    sink->outline.cubicTo(sink->map(c1x, c1y), sink->map(c2x, c2y), sink->map(x, y));
}
template <class Target>
void drawClose(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    static_cast<OutlineSink<Target>*>(data)->outline.close();
}

// The same collection from outlines read without HarfBuzz.
template <class Target>
struct TrueTypeSink {
    // A reference, not a copy: the drawing collects in the caller's sink, which must outlive this
    // adapter.
    OutlineSink<Target>& sink;
    void moveTo(float x, float y) { sink.outline.moveTo(sink.map(x, y)); }
    void lineTo(float x, float y) { sink.outline.lineTo(sink.map(x, y)); }
    // There is no cubicTo beside it, because TrueType outlines consist of lines and quadratic
    // curves only.
    void quadTo(float cx, float cy, float x, float y) { sink.outline.quadTo(sink.map(cx, cy), sink.map(x, y)); }
    void close() { sink.outline.close(); }
};

template <class Target = GlyphOutline>
hb_draw_funcs_t* outlineDrawFuncs() {
    // One table of callbacks for each Target, built on first use. Initialisation of a static local
    // is thread-safe, and the table is made immutable before it is shared. It lives until the
    // process ends, so callers must not destroy it.
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, drawMoveTo<Target>, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, drawLineTo<Target>, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, drawQuadTo<Target>, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, drawCubicTo<Target>, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, drawClose<Target>, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

// Record lookup by number for callers that have only a face and no Font. Font::nameRecord goes
// through here too, so both choose the language in the same way. The result is absent when
// englishFirst finds no such record.
std::optional<std::string> faceNameRecord(hb_face_t* face, unsigned nameID) {
    hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('n', 'a', 'm', 'e'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    auto text = name_table::englishFirst(reinterpret_cast<const uint8_t*>(data), length, nameID);
    hb_blob_destroy(blob);
    return text;
}

// Packs the first four characters, the first one in the highest byte, as HarfBuzz tags are. A
// shorter tag is filled up with spaces and a longer one is cut: "cvt" gives the same code as "cvt
// ".
uint32_t fontTagCode(std::string_view tag) {
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i) {
        code = (code << 8) | (i < tag.size() ? static_cast<uint8_t>(tag[i]) : uint8_t{' '});
    }
    return code;
}

// The reverse of fontTagCode, always four characters long. Padding spaces stay, so "cvt" sent
// through both comes back as "cvt " and does not compare equal to the text it started from.
std::string fontTagString(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

// --- Instances ----------------------------------------------------------------------------------

FontInstance::~FontInstance() {
    // The instance holds its own reference to the HarfBuzz font. The pointer is null when an
    // instance goes away before hb_font_create was reached, so it is checked.
    if (font) hb_font_destroy(font);
}

// Keeps what HarfBuzz answers, since extents are asked for the same glyphs again and again. The
// first few glyphs are kept in a map; past kExtentsKeptOneByOne the store changes to arrays with a
// place for each glyph of the face. Results are in HarfBuzz units, so fonts of all sizes that
// share the instance share them.
bool FontInstance::glyphExtents(unsigned glyph, hb_glyph_extents_t& extents) const {
    // Ids beyond the face are still put to HarfBuzz but not kept, because the arrays have
    // glyphCount places and are indexed by the id unchecked.
    const bool kept = glyph < face->glyphCount;
    if (kept) {
        std::lock_guard lock(extentsMutex_);
        if (!extentsRead_.empty()) {
            // 0 means not read yet, 1 read and found, 2 read and without extents. The third state
            // keeps a glyph that has none from being asked of HarfBuzz each time.
            if (extentsRead_[glyph] != 0) {
                extents = extents_[glyph];
                return extentsRead_[glyph] == 1;
            }
        } else if (const auto few = fewExtents_.find(glyph); few != fewExtents_.end()) {
            extents = few->second.extents;
            return few->second.found;
        }
    }
    // HarfBuzz works outside the lock, so other threads can read kept extents meanwhile. Two
    // threads may read the same glyph at once; both get the same answer, and storing it twice does
    // no harm.
    const bool found = hb_font_get_glyph_extents(font, glyph, &extents);
    // A failed call leaves zeros rather than what the caller had in `extents`, and the same zeros
    // are what later calls get from the store.
    if (!found) extents = {};
    if (kept) {
        std::lock_guard lock(extentsMutex_);
        // The emptiness of extentsRead_ has to be tested again: another thread may have changed
        // over to the arrays while the lock was released.
        if (extentsRead_.empty() && fewExtents_.size() < kExtentsKeptOneByOne) {
            fewExtents_[glyph] = {extents, found};
            return found;
        }
        // The map is full, so this is the change to arrays. What the map holds is carried over
        // before it is cleared, and from then on extentsRead_ is never empty for this instance.
        if (extentsRead_.empty()) {
            extentsRead_.assign(face->glyphCount, 0);
            extents_.resize(face->glyphCount);
            for (const auto& [g, read] : fewExtents_) {
                extents_[g] = read.extents;
                extentsRead_[g] = read.found ? 1 : 2;
            }
            fewExtents_.clear();
        }
        extents_[glyph] = extents;
        extentsRead_[glyph] = found ? 1 : 2;
    }
    return found;
}

// Gives the one living instance for a face and its coordinates, or makes it. Coordinates are
// compared exactly, as the key of the table; an empty list stands apart from a list that spells
// out the default position. An index beyond the faces of the file throws from at().
std::shared_ptr<const FontInstance> FontInstance::get(const std::shared_ptr<const FontFile>& file, unsigned faceIndex,
                                                      std::vector<double> coordinates) {
    const FontFaceData& face = *file->internals().faces.at(faceIndex);
    // Held while the instance is made too, so that two threads asking for the same coordinates
    // cannot end up with two instances.
    std::lock_guard lock(face.instancesMutex);
    // The key is copied into the table here, which is why `coordinates` can be moved from further
    // down. The slot is a weak pointer: the table does not keep an instance alive, it only finds
    // one that some font still uses.
    auto& slot = face.instances[coordinates];
    if (auto existing = slot.lock()) return existing;
    auto instance = std::make_shared<FontInstance>();
    instance->file = file;
    // A bare pointer into the file's data; the shared `file` set just above is what keeps it valid
    // for the life of the instance.
    instance->face = &face;
    instance->coordinates = std::move(coordinates);
    for (unsigned i = 0; i < face.namedInstances.size(); ++i) {
        // The first named instance at exactly these coordinates wins, so of two named instances at
        // one position the later one is never reported.
        if (face.namedInstances[i].coordinates == instance->coordinates) {
            instance->namedInstance = i;
            break;
        }
    }
    instance->font = hb_font_create(face.face);
    int scale = static_cast<int>(face.upem) * Font::harfBuzzSubunits;
    // One font unit becomes harfBuzzSubunits HarfBuzz units, which keeps fractions that variations
    // and rounding would otherwise lose in integer positions. The scale does not depend on the
    // point size, which is what allows fonts of different sizes to share an instance.
    hb_font_set_scale(instance->font, scale, scale);
    if (!instance->coordinates.empty()) {
        std::vector<float> coords(instance->coordinates.begin(), instance->coordinates.end());
        hb_font_set_var_coords_design(instance->font, coords.data(), static_cast<unsigned>(coords.size()));
    }
    // Comes after the scale and the coordinates, since HarfBuzz ignores changes to an immutable
    // font. Being immutable lets many threads read it.
    hb_font_make_immutable(instance->font);
    // Read once the coordinates are set, so that ascender, descender and line gap are those of the
    // varied font.
    hb_font_get_h_extents(instance->font, &instance->hExtents);
    slot = instance;
    // Clears out slots whose instances are gone, so the table does not grow with each position
    // ever used. It runs after the slot was filled; before that the new slot would count as
    // expired and be erased while still referred to.
    for (auto it = face.instances.begin(); it != face.instances.end();) {
        it = it->second.expired() ? face.instances.erase(it) : std::next(it);
    }
    return instance;
}

Font makeFont(const std::shared_ptr<const FontFile>& file, unsigned faceIndex, std::vector<double> coordinates,
              double size, const AffineTransform& matrix, std::vector<FontFeatureSetting> features) {
    auto state = std::make_shared<Font::State>();
    state->instance = FontInstance::get(file, faceIndex, std::move(coordinates));
    // A size of 0 asks for the default size, here and in withSize, so no font made through them
    // has size 0.
    state->size = size == 0 ? Font::defaultSize : size;
    state->matrix = matrix;
    state->features = std::move(features);
    return Font(std::move(state));
}

// --- Font ---------------------------------------------------------------------------------------

Font::Font(std::shared_ptr<const State> state) : state_(std::move(state)) {}

// Copies the State but shares the instance, so a font at another size costs no new HarfBuzz font,
// and extents already read stay useful.
Font Font::withSize(double size) const {
    auto state = std::make_shared<State>(*state_);
    state->size = size == 0 ? defaultSize : size;
    return Font(std::move(state));
}

// At this size one point is one font unit, so advances and boxes come out as the numbers of the
// font's own design grid.
Font Font::atUnitsPerEmSize() const { return withSize(static_cast<double>(unitsPerEm())); }

Font Font::withMatrix(const AffineTransform& matrix) const {
    auto state = std::make_shared<State>(*state_);
    state->matrix = matrix;
    return Font(std::move(state));
}

Font Font::withFeatureSettings(std::vector<FontFeatureSetting> settings) const {
    auto state = std::make_shared<State>(*state_);
    state->features = std::move(settings);
    return Font(std::move(state));
}

// A tag in both lists counts as on: with "liga" on, and "liga" and "kern" off, the settings are
// liga 1 and kern 0. They replace the settings the font had; nothing is merged.
Font Font::withFeatures(const std::vector<std::string>& on, const std::vector<std::string>& off) const {
    std::vector<FontFeatureSetting> settings;
    for (const auto& tag : on) settings.push_back({tag, 1});
    for (const auto& tag : off) {
        if (std::find(on.begin(), on.end(), tag) == on.end()) settings.push_back({tag, 0});
    }
    return withFeatureSettings(std::move(settings));
}

// Size, matrix and features carry over. The position is worked out from `values` alone: the font's
// present coordinates are not handed to coordinatesFor. Without values or without axes the font
// itself comes back, with its present instance.
Font Font::withVariation(const FontVariation& values) const {
    const FontFaceData& face = *state_->instance->face;
    if (values.empty() || face.axes.empty()) return *this;
    auto state = std::make_shared<State>(*state_);
    state->instance = FontInstance::get(state_->instance->file, face.index, face.coordinatesFor(values));
    return Font(std::move(state));
}

// The reference leads into the shared instance, so copy the pointer where it has to outlive the
// font.
const std::shared_ptr<const FontFile>& Font::file() const { return state_->instance->file; }
unsigned Font::faceIndex() const { return state_->instance->face->index; }
std::optional<unsigned> Font::namedInstance() const { return state_->instance->namedInstance; }

// Face index, named instance and variation all come from the instance; size, matrix and features
// are not part of a descriptor.
FontDescriptor Font::descriptor() const {
    return FontDescriptor{file(), faceIndex(), namedInstance(), variation()};
}

double Font::size() const { return state_->size; }
const AffineTransform& Font::matrix() const { return state_->matrix; }
unsigned Font::unitsPerEm() const { return state_->instance->face->upem; }
size_t Font::glyphCount() const { return state_->instance->face->glyphCount; }

// The factor from HarfBuzz units to points. With 1000 units per em at size 12, a glyph 500 units
// wide is held as 500 times harfBuzzSubunits and comes out as 6 points. The font's matrix has no
// part in it.
double Font::harfBuzzToPoints() const {
    return state_->size / (static_cast<double>(unitsPerEm()) * harfBuzzSubunits);
}

double Font::ascent() const { return state_->instance->hExtents.ascender * harfBuzzToPoints(); }

// HarfBuzz counts the descender upwards, so it is negative below the baseline; the sign is turned
// to give a depth. A descender of -200 units at size 10 with 1000 units per em gives 2.
double Font::descent() const { return -state_->instance->hExtents.descender * harfBuzzToPoints(); }

double Font::leading() const { return state_->instance->hExtents.line_gap * harfBuzzToPoints(); }

namespace {
// sxHeight (offset 86) or sCapHeight (offset 88) of an OS/2 table of version 2 or later, MVAR applied.
std::optional<double> os2Height(const FontInstance& instance, unsigned offset, hb_ot_metrics_tag_t metric) {
    auto version = tableField<uint16_t>(instance.face->face, tagOS2, 0);
    // Older versions of the table end before these two fields, so an offset past their end could
    // only find bytes that mean something else.
    if (!version || *version < 2) return std::nullopt;
    auto value = tableField<uint16_t>(instance.face->face, tagOS2, offset);
    if (!value) return std::nullopt;
    // The field is signed but was read as unsigned bits: 0xFFF6 has to become -10, not 65526.
    double v = static_cast<int16_t>(*value);
    // The variation is a difference in font units, the unit of `v`, so the two add up directly. At
    // the default position there is nothing to add.
    if (!instance.coordinates.empty()) v += hb_ot_metrics_get_variation(instance.font, metric);
    return v;
}

// The OS/2 height in points; else the top of the glyph of `character`; 0 when that is missing too.
double os2HeightOrGlyphTop(const Font& font, unsigned offset, hb_ot_metrics_tag_t metric, char32_t character) {
    const double toPoints = font.size() / font.unitsPerEm();
    if (auto v = os2Height(*font.state().instance, offset, metric)) return *v * toPoints;
    GlyphID glyph = font.glyphForCharacter(character);
    if (glyph == 0) return 0;
    return font.boundingRect(glyph).maxY();
}
}  // namespace

double Font::capHeight() const { return os2HeightOrGlyphTop(*this, 88, HB_OT_METRICS_TAG_CAP_HEIGHT, U'H'); }

double Font::xHeight() const { return os2HeightOrGlyphTop(*this, 86, HB_OT_METRICS_TAG_X_HEIGHT, U'x'); }

// The angle is a signed 16.16 fixed-point number of degrees: 0xFFF40000 is -786432, and divided by
// 65536 that is -12. A font without a readable 'post' table counts as upright.
double Font::slantAngle() const {
    auto fixed = tableField<uint32_t>(state_->instance->face->face, tagPost, 4);
    if (!fixed) return 0;
    return static_cast<int32_t>(*fixed) / 65536.0;
}

// Signed, and negative for a line below the baseline: -100 at size 12 with 1000 units per em gives
// -1.2. The variation is added in font units, before the scaling.
double Font::underlinePosition() const {
    auto value = tableField<uint16_t>(state_->instance->face->face, tagPost, 8);
    if (!value) return 0;
    double v = static_cast<int16_t>(*value);
    if (!state_->instance->coordinates.empty()) {
        v += hb_ot_metrics_get_variation(state_->instance->font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
    }
    return v * state_->size / unitsPerEm();
}

// Works as underlinePosition does, from the field right behind it and with its own variation; 0
// when the table does not reach that far.
double Font::underlineThickness() const {
    auto value = tableField<uint16_t>(state_->instance->face->face, tagPost, 10);
    if (!value) return 0;
    double v = static_cast<int16_t>(*value);
    if (!state_->instance->coordinates.empty()) {
        v += hb_ot_metrics_get_variation(state_->instance->font, HB_OT_METRICS_TAG_UNDERLINE_SIZE);
    }
    return v * state_->size / unitsPerEm();
}

Rect Font::boundingBox() const {
    // Read from the head table when the face was opened: a drawing asks for it run after run.
    const auto& box = state_->instance->face->headBox;
    // The box is held as left, bottom, right, top, while a Rect takes an origin and a size. The
    // box -100, -200, 1100, 900 at size 10 with 1000 units per em becomes the origin -1, -2 with a
    // width of 12 and a height of 11.
    const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    const double s = state_->size / unitsPerEm();
    return {x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s};
}

// Points for one font unit along x, with the horizontal scale of the matrix but not its slant or
// rotation. Size 12, 1000 units per em and a matrix with a = 2 give 0.024.
double Font::unitScale() const { return state_->size / unitsPerEm() * state_->matrix.a; }

// --- Names ----------------------------------------------------------------------------------------

std::optional<std::string> Font::nameRecord(unsigned nameID) const {
    return faceNameRecord(state_->instance->face->face, nameID);
}

// At a named instance of a variable font, style, full and PostScript names are put together from
// the instance's own records; the plain records describe the default position. Where a part is
// missing, and at positions that no named instance has, the plain records answer.
std::optional<std::string> Font::name(FontNameKey key) const {
    const FontInstance& instance = *state_->instance;
    const FontFaceData& face = *instance.face;
    const FontFaceData::NamedInstance* named =
        instance.namedInstance ? &face.namedInstances[*instance.namedInstance] : nullptr;
    // Record `second` is looked up only when `first` is absent. It serves the pairs in which a
    // newer record (16, 17) gives the typographic name and an older one (1, 2) the name limited to
    // four styles.
    auto either = [&](unsigned first, unsigned second) {
        auto value = nameRecord(first);
        return value ? value : nameRecord(second);
    };
    switch (key) {
        case FontNameKey::copyright: return nameRecord(0);
        case FontNameKey::family: return either(16, 1);
        case FontNameKey::subFamily: return nameRecord(2);
        case FontNameKey::style:
            if (named) {
                if (auto value = nameRecord(named->subfamilyNameID)) return value;
            }
            return either(17, 2);
        case FontNameKey::uniqueIdentifier: return nameRecord(3);
        case FontNameKey::full:
            if (named) {
                auto family = either(16, 1);
                auto style = nameRecord(named->subfamilyNameID);
                // Both parts are needed; with one missing, the full name of the file serves
                // instead of half a name.
                if (family && style) return *family + " " + *style;
            }
            return nameRecord(4);
        case FontNameKey::version: return nameRecord(5);
        case FontNameKey::postScript:
            if (named) {
                // The instance may name its own PostScript record. The number alone is not enough:
                // the record can be missing from the 'name' table, and then the name is derived as
                // below.
                if (named->postScriptNameID) {
                    if (auto value = nameRecord(*named->postScriptNameID)) return value;
                }
                // The name derived for named instances: family prefix, a hyphen and the subfamily,
                // each reduced to letters and digits.
                auto prefix = nameRecord(25);
                if (!prefix) prefix = either(16, 1);
                auto style = nameRecord(named->subfamilyNameID);
                // A family "Foo Sans" with the subfamily "Semi Bold" gives "FooSans-SemiBold". The
                // hyphen is added after the reduction, which would have removed it.
                if (prefix && style) return alphanumeric(*prefix) + "-" + alphanumeric(*style);
            }
            return nameRecord(6);
        case FontNameKey::trademark: return nameRecord(7);
        case FontNameKey::manufacturer: return nameRecord(8);
        case FontNameKey::designer: return nameRecord(9);
        case FontNameKey::description: return nameRecord(10);
        case FontNameKey::vendorURL: return nameRecord(11);
        case FontNameKey::designerURL: return nameRecord(12);
        case FontNameKey::license: return nameRecord(13);
        case FontNameKey::licenseURL: return nameRecord(14);
        case FontNameKey::sampleText: return nameRecord(19);
    }
    return std::nullopt;
}

// An empty string stands for a missing name here and in familyName; callers that must tell the two
// apart use name().
std::string Font::postScriptName() const { return name(FontNameKey::postScript).value_or(""); }
std::string Font::familyName() const { return name(FontNameKey::family).value_or(""); }

// --- Tables ---------------------------------------------------------------------------------------

bool Font::hasTable(uint32_t tag) const { return state_->instance->face->tableTagSet.count(tag) > 0; }

// The check comes first because HarfBuzz answers a missing table with an empty blob, which would
// look like a table of length 0. The bytes are copied, so they stay valid after the blob is
// released.
std::optional<std::vector<uint8_t>> Font::table(uint32_t tag) const {
    if (!hasTable(tag)) return std::nullopt;
    hb_blob_t* blob = hb_face_reference_table(state_->instance->face->face, tag);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::vector<uint8_t> bytes(data, data + length);
    hb_blob_destroy(blob);
    return bytes;
}

std::vector<uint32_t> Font::tableTags() const { return state_->instance->face->tableTags; }

// --- Variations -------------------------------------------------------------------------------------

std::vector<FontAxis> Font::variationAxes() const {
    std::vector<FontAxis> result;
    for (const auto& info : state_->instance->face->axes) {
        FontAxis axis;
        axis.tag = fontTagString(info.tag);
        // Looked up for each call, not held in the face; the name is absent when the font has no
        // record under that number.
        axis.name = nameRecord(info.name_id);
        axis.minimumValue = info.min_value;
        axis.defaultValue = info.default_value;
        axis.maximumValue = info.max_value;
        axis.hidden = (info.flags & HB_OT_VAR_AXIS_FLAG_HIDDEN) != 0;
        result.push_back(std::move(axis));
    }
    return result;
}

FontVariation Font::variation() const { return state_->instance->face->variationAt(state_->instance->coordinates); }

// The positions stand in the order of the face's named instances, so the number from
// namedInstance() is an index into this list.
std::vector<FontVariation> Font::namedInstanceVariations() const {
    std::vector<FontVariation> result;
    const FontFaceData& face = *state_->instance->face;
    for (const auto& instance : face.namedInstances) result.push_back(face.variationAt(instance.coordinates));
    return result;
}

// --- Glyphs -----------------------------------------------------------------------------------------

std::optional<std::string> Font::glyphName(GlyphID glyph) const {
    if (glyph >= glyphCount()) return std::nullopt;
    // HarfBuzz cuts a name to the buffer without saying so: a name that fills the buffer may have
    // been cut, so read it again into a buffer twice as large. Most names fit the first buffer,
    // which lives on the stack.
    char first[128];
    if (!hb_font_get_glyph_name(state_->instance->font, glyph, first, sizeof first)) return std::nullopt;
    // The buffer holds 127 characters and the closing zero. A name of 126 characters is known to
    // be whole; one of exactly 127 may have been cut and is read again.
    if (const size_t length = std::char_traits<char>::length(first); length + 1 < sizeof first) {
        return std::string(first, length);
    }
    std::string buffer(2 * sizeof first, '\0');
    while (true) {
        if (!hb_font_get_glyph_name(state_->instance->font, glyph, buffer.data(),
                                    static_cast<unsigned>(buffer.size()))) {
            return std::nullopt;
        }
        const size_t length = std::char_traits<char>::length(buffer.c_str());
        if (length + 1 < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        // A name of 300 characters fills the buffers of 128 and 256 bytes and fits the one of 512.
        // The loop ends because a name has a finite length and the buffer doubles each time.
        buffer.assign(buffer.size() * 2, '\0');
    }
}

// Passes the names on one by one from the runs of forEachGlyphNameRun. A false from `take` ends
// both the run and the whole walk. A name is valid only during the call that hands it over, so
// copy it to keep it.
void Font::forEachGlyphName(const std::function<bool(GlyphID, std::optional<std::string_view>)>& take) const {
    forEachGlyphNameRun([&](GlyphID first, std::span<const std::optional<std::string_view>> names) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (!take(static_cast<GlyphID>(first + i), names[i])) return false;
        }
        return true;
    });
}

void Font::forEachGlyphNameRun(
    const std::function<bool(GlyphID first, std::span<const std::optional<std::string_view>> names)>& take) const {
    const FontFaceData& face = *state_->instance->face;
    // Held for the whole walk, as `post` reads from its bytes at each name. Reading the table once
    // here is what sets this apart from calling glyphName glyph by glyph.
    const TableBlob table(face.face, tagPost);
    const post_table::GlyphNames post(table.data(), table.length());
    // HarfBuzz looks for a name that 'post' lacks in the CFF charset only.
    const bool charset = face.tableTagSet.count(HB_TAG('C', 'F', 'F', ' ')) > 0;
    const size_t count = glyphCount();
    constexpr size_t run = 256;
    std::optional<std::string_view> names[run];
    // The names asked of HarfBuzz, held for the run.
    std::vector<std::string> asked;
    // Glyphs go in runs of 256, the last one shorter: 600 glyphs make runs of 256, 256 and 88.
    // Both `names` and `asked` are written over by the next run, which ends the life of the views
    // handed out before.
    for (size_t start = 0; start < count; start += run) {
        const size_t n = std::min(run, count - start);
        for (size_t i = 0; i < n; ++i) {
            const auto glyph = static_cast<GlyphID>(start + i);
            names[i] = post.name(glyph);
            if (names[i] || !charset) continue;
            // Made only when a first name has to be asked, and at its full size at once: if it
            // grew later, short strings would move and the views already in `names` would point to
            // nothing.
            if (asked.empty()) asked.resize(run);
            if (auto name = glyphName(glyph)) {
                asked[i] = std::move(*name);
                // The view is taken after the string has reached its place in `asked`; a view of
                // the local `name` would end with this block.
                names[i] = asked[i];
            }
        }
        if (!take(static_cast<GlyphID>(start), std::span<const std::optional<std::string_view>>(names, n))) break;
    }
}

// The length goes along with the pointer, so the name need not end in a zero byte.
std::optional<GlyphID> Font::glyphWithName(std::string_view name) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_glyph_from_name(state_->instance->font, name.data(), static_cast<int>(name.size()), &glyph)) {
        return std::nullopt;
    }
    return static_cast<GlyphID>(glyph);
}

// The first glyph speaks for the whole font; the others are not looked at.
bool Font::hasGlyphNames() const { return glyphCount() > 0 && glyphName(0).has_value(); }

std::vector<std::pair<char32_t, GlyphID>> Font::characterGlyphs() const {
    const FontFaceData& face = *state_->instance->face;
    {
        // The table is read directly first, in a block of its own so that the blob is let go
        // before the slower way. Only when the reader gives no result is HarfBuzz asked; a list
        // that is empty is a result and is returned.
        const TableBlob table(face.face, HB_TAG('c', 'm', 'a', 'p'));
        auto read = cmap_table::characterGlyphs(table.data(), table.length(), face.glyphCount,
                                                hb_face_get_glyph_count(face.face));
        if (read) return std::move(*read);
    }
    hb_set_t* set = hb_set_create();
    hb_face_collect_unicodes(state_->instance->face->face, set);
    // A damaged 'maxp' can make HarfBuzz list code points of glyphs that do not exist, a million
    // of them for a cmap that covers every code point: only those of real glyphs count.
    std::vector<std::pair<char32_t, GlyphID>> result;
    result.reserve(hb_set_get_population(set));
    const size_t glyphs = glyphCount();
    hb_codepoint_t batch[256];
    // The invalid value makes hb_set_next_many start at the beginning of the set. After each batch
    // `last` is the last code point received, and the next batch starts behind it; a batch of 0
    // ends the loop.
    hb_codepoint_t last = HB_SET_VALUE_INVALID;
    while (const unsigned count = hb_set_next_many(set, last, batch, std::size(batch))) {
        for (unsigned i = 0; i < count; ++i) {
            hb_codepoint_t glyph = 0;
            // A code point counts when it leads to a glyph of the face. The pairs come out in
            // ascending order of code point, as the set is walked that way.
            if (hb_font_get_nominal_glyph(state_->instance->font, batch[i], &glyph) && glyph < glyphs) {
                result.emplace_back(static_cast<char32_t>(batch[i]), static_cast<GlyphID>(glyph));
            }
        }
        last = batch[count - 1];
    }
    hb_set_destroy(set);
    return result;
}

// The characters stand in the order of characterGlyphs, so the two lists can be read side by side.
std::vector<char32_t> Font::characterSet() const {
    const auto pairs = characterGlyphs();
    std::vector<char32_t> result;
    result.reserve(pairs.size());
    for (const auto& [character, glyph] : pairs) result.push_back(character);
    return result;
}

// Glyph 0 is the glyph for missing characters, so it doubles as the answer for a character the
// font does not map and for one mapped to a glyph the face does not have.
GlyphID Font::glyphForCharacter(char32_t codePoint) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(state_->instance->font, codePoint, &glyph) || glyph >= glyphCount()) return 0;
    return static_cast<GlyphID>(glyph);
}

// Returns 0 when HarfBuzz has no glyph for the pair. No second lookup of the plain character
// follows here, so a caller that wants one makes it with the overload above.
GlyphID Font::glyphForCharacter(char32_t codePoint, char32_t variationSelector) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_variation_glyph(state_->instance->font, codePoint, variationSelector, &glyph)) return 0;
    return static_cast<GlyphID>(glyph);
}

// Gives one glyph for each UTF-16 unit, so that indices into the text and into `glyphs` agree. Of
// a surrogate pair the first unit gets the glyph and the second stays 0, which does not count as
// missing. Empty text gives true.
bool Font::glyphsForCharacters(const std::u16string& text, std::vector<GlyphID>& glyphs) const {
    glyphs.assign(text.size(), 0);
    bool all = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        bool pair = false;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The high surrogate carries the upper ten bits and the low one the lower ten: D83D
            // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is
            // not combined and is looked up as it is.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            pair = true;
        }
        glyphs[i] = glyphForCharacter(cp);
        if (glyphs[i] == 0) all = false;
        if (pair) ++i;
    }
    return all;
}

// Undoes the instance's scale only, so the result does not depend on the size, yet still follows
// the variation coordinates.
double Font::advanceInFontUnits(GlyphID glyph) const {
    return hb_font_get_glyph_h_advance(state_->instance->font, glyph) / static_cast<double>(harfBuzzSubunits);
}

double Font::advance(GlyphID glyph) const {
    return hb_font_get_glyph_h_advance(state_->instance->font, glyph) * harfBuzzToPoints();
}

std::vector<double> Font::advances(const std::vector<GlyphID>& glyphs) const {
    std::vector<double> result(glyphs.size());
    advances(glyphs.data(), glyphs.size(), result.data());
    return result;
}

// `out` must have room for `count` values. The glyphs go to HarfBuzz in groups of up to 256, which
// saves a call for each glyph and needs no heap memory: 600 glyphs take three calls.
void Font::advances(const GlyphID* glyphs, size_t count, double* out) const {
    constexpr size_t chunk = 256;
    hb_codepoint_t ids[chunk];
    hb_position_t positions[chunk];
    const double toPoints = harfBuzzToPoints();
    for (size_t start = 0; start < count; start += chunk) {
        const size_t n = std::min(chunk, count - start);
        // Copied because HarfBuzz reads an array of hb_codepoint_t, and a GlyphID need not have
        // that width.
        std::copy(glyphs + start, glyphs + start + n, ids);
        hb_font_get_glyph_h_advances(state_->instance->font, unsigned(n), ids, sizeof(hb_codepoint_t), positions,
                                     sizeof(hb_position_t));
        for (size_t i = 0; i < n; ++i) out[start + i] = positions[i] * toPoints;
    }
}

// The box at the font's size, without its matrix. A glyph without extents gives an empty box at
// the origin.
Rect Font::boundingRect(GlyphID glyph) const {
    hb_glyph_extents_t extents{};
    if (!state_->instance->glyphExtents(glyph, extents)) return {};
    const double s = harfBuzzToPoints();
    // HarfBuzz gives the top edge and a height that runs downwards, thus negative. A top of 700
    // and a height of -710 give a bottom of 700 - 710 = -10, and the sign turned gives a height of
    // 710.
    return {extents.x_bearing * s, (extents.y_bearing + extents.height) * s, extents.width * s, -extents.height * s};
}

bool Font::boundingRectIsEmpty(GlyphID glyph) const {
    bool empty = false;
    boundingRectsAreEmpty(&glyph, 1, &empty);
    return empty;
}

// Tells for each glyph whether boundingRect would be empty, where possible from the box in the
// glyph's header, without working out extents. That way is open only at the default position, as
// variations move points without changing the stored header.
void Font::boundingRectsAreEmpty(const GlyphID* glyphs, size_t count, bool* out) const {
    const FontInstance& instance = *state_->instance;
    const FontFaceData& face = *instance.face;
    const true_type::OutlineTables* tables =
        face.trueTypeOutlines && face.trueTypeOutlines->headerBoxesGiveExtents() && instance.coordinates.empty()
            ? &face.trueTypeOutlines->outlines()
            : nullptr;
    for (size_t i = 0; i < count; ++i) {
        // No answer from the header means undecided, not empty: the full box is then computed and
        // compared.
        const auto empty = tables ? true_type::extentsEmptyByHeader(*tables, glyphs[i]) : std::nullopt;
        out[i] = empty ? *empty : boundingRect(glyphs[i]) == Rect{};
    }
}

std::vector<Rect> Font::boundingRects(const std::vector<GlyphID>& glyphs) const {
    std::vector<Rect> result;
    result.reserve(glyphs.size());
    for (GlyphID glyph : glyphs) result.push_back(boundingRect(glyph));
    return result;
}

// Nothing comes back for an id beyond the face, for outline data that is too short and for a glyph
// that draws nothing, such as a space; callers cannot tell these apart.
std::optional<GlyphOutline> Font::outline(GlyphID glyph, const AffineTransform& transform) const {
    if (glyph >= glyphCount() || state_->instance->face->outlineDataTooShort(glyph)) return std::nullopt;
    OutlineSink<GlyphOutline> sink;
    sink.scale = harfBuzzToPoints();
    sink.matrix = state_->matrix.concatenating(transform);
    hb_font_get_glyph_shape(state_->instance->font, glyph, outlineDrawFuncs(), &sink);
    if (sink.outline.isEmpty()) return std::nullopt;
    // The move is needed: the outline is a member of the sink, and returning a member copies it
    // otherwise.
    return std::move(sink.outline);
}

std::optional<Rect> Font::outlineBounds(GlyphID glyph, const AffineTransform& transform) const {
    std::optional<Rect> bounds;
    outlineBounds(&glyph, 1, transform, &bounds);
    return bounds;
}

namespace {

// One store for each thread, kept between calls so that its memory is used again. Its contents
// last only until the next reading on the same thread, so the reference must not be kept or passed
// to another thread.
[[gnu::noinline]] true_type::GlyphPoints& threadGlyphPoints() {
    thread_local true_type::GlyphPoints points;
    return points;
}

}  // namespace

// Takes the cheapest way that gives the right bounds for each glyph: a box known to be tight, then
// the TrueType points, then a drawing by HarfBuzz. Coordinates rule out the first two only if the
// face has a 'gvar' table, since without one they do not move any TrueType point.
void Font::outlineBounds(const GlyphID* glyphs, size_t count, const AffineTransform& transform,
                         std::optional<Rect>* out) const {
    const FontFaceData& face = *state_->instance->face;
    const double scale = harfBuzzToPoints();
    const AffineTransform matrix = state_->matrix.concatenating(transform);
    // TrueType outlines without variations are read here (a glyph whose bytes cannot hold its
    // points is not read), others drawn by HarfBuzz.
    const true_type::OutlineTables* tables =
        face.trueTypeOutlines && (state_->instance->coordinates.empty() || !face.tableTagSet.count(tagGvar))
            ? &face.trueTypeOutlines->outlines()
            : nullptr;
    const int unitsScale = int(face.upem) * harfBuzzSubunits;
    // Unslanted and unturned, a box that points on the curve reach is the outline's: its two
    // corners mapped as the drawing's points would be. Only other outlines need their points.
    const bool boxesMap = matrix.b == 0 && matrix.c == 0 && matrix.a > 0 && matrix.d > 0 && scale > 0;
    const true_type::HarfBuzzUnits units(unitsScale, face.upem);
    // The thread's room for reading, looked up once: a thread-local variable used in the loop
    // would be looked up again after every call.
    true_type::GlyphPoints& points = threadGlyphPoints();
    const size_t faceGlyphs = glyphCount();
    for (size_t i = 0; i < count; ++i) {
        const GlyphID glyph = glyphs[i];
        // Cleared first, so that each way out of the loop body leaves either this glyph's bounds
        // or none, and never a value the caller had there.
        out[i].reset();
        if (glyph >= faceGlyphs) continue;
        // Where the boxes cannot give the bounds, the points are read at once.
        if (tables && (boxesMap ? true_type::readGlyphBoxes(*tables, glyph, points)
                                : true_type::readGlyphPoints(*tables, glyph, points))) {
            if (boxesMap) {
                if (const auto box = true_type::tightControlBox(points)) {
                    // Mapped as the sink maps the drawing's points.
                    const auto at = [&](int32_t x, int32_t y) {
                        // The rounding of font units to HarfBuzz units is part of `units`, and the
                        // remaining factor is the same `scale` the sinks use, so a box from here
                        // agrees with one collected from points.
                        return matrix.apply({units(x) * scale, units(y) * scale});
                    };
                    const Point low = at(box->minX, box->minY);
                    const Point high = at(box->maxX, box->maxY);
                    out[i] = Rect{low.x, low.y, high.x - low.x, high.y - low.y};
                    continue;
                }
            }
            if (points.bounds.minX > points.bounds.maxX) continue;  // no points
            // Reading the boxes may have left the points out. They are needed now, because the box
            // was not known to be tight: a control point off the curve can lie outside the
            // outline.
            if (points.points.empty()) true_type::readGlyphPoints(*tables, glyph, points);
            OutlineSink<OutlineBounds> sink;
            sink.scale = scale;
            sink.matrix = matrix;
            TrueTypeSink<OutlineBounds> drawn{sink};
            true_type::drawGlyphPoints(points, unitsScale, face.upem, drawn);
            if (!sink.outline.isEmpty()) out[i] = sink.outline.rect();
            // The glyph is settled even when nothing was drawn; going on would ask HarfBuzz for an
            // outline already known to be empty.
            continue;
        }
        // Checked only on the HarfBuzz way, as the reader above makes its own check of the glyph's
        // bytes.
        if (face.outlineDataTooShort(glyph)) continue;
        OutlineSink<OutlineBounds> sink;
        sink.scale = scale;
        sink.matrix = matrix;
        hb_font_get_glyph_shape(state_->instance->font, glyph, outlineDrawFuncs<OutlineBounds>(), &sink);
        if (!sink.outline.isEmpty()) out[i] = sink.outline.rect();
    }
}

// The outline on the design grid: size and matrix of the font are left out, while its variation
// coordinates still apply through the HarfBuzz font.
std::optional<GlyphOutline> Font::outlineInFontUnits(GlyphID glyph) const {
    if (glyph >= glyphCount() || state_->instance->face->outlineDataTooShort(glyph)) return std::nullopt;
    OutlineSink<GlyphOutline> sink;
    sink.scale = 1.0 / harfBuzzSubunits;
    hb_font_get_glyph_shape(state_->instance->font, glyph, outlineDrawFuncs(), &sink);
    if (sink.outline.isEmpty()) return std::nullopt;
    return std::move(sink.outline);
}

// --- Features ----------------------------------------------------------------------------------------

const std::vector<FontFeatureSetting>& Font::featureSettings() const { return state_->features; }

std::vector<std::string> Font::featureTags() const {
    // The set merges what both tables list and sorts it: a tag found in GSUB and GPOS, or several
    // times in one of them for different scripts, appears once.
    std::set<std::string> tags;
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        // HarfBuzz is asked twice, first without a buffer for the total and then for the tags. In
        // the second call `count` goes in as the room available and comes out as the number
        // written.
        unsigned total = hb_ot_layout_table_get_feature_tags(state_->instance->face->face, table, 0, nullptr, nullptr);
        std::vector<hb_tag_t> found(total);
        unsigned count = total;
        hb_ot_layout_table_get_feature_tags(state_->instance->face->face, table, 0, &count, found.data());
        for (unsigned i = 0; i < count; ++i) tags.insert(fontTagString(found[i]));
    }
    return {tags.begin(), tags.end()};
}

// --- Engines -----------------------------------------------------------------------------------------

hb_font_t* Font::harfBuzzFont() const { return state_->instance->font; }
// Borrowed, like the HarfBuzz font above: the instance keeps both alive, so neither may be
// destroyed by the caller nor used after the last font of the instance is gone.
hb_face_t* Font::harfBuzzFace() const { return state_->instance->face->face; }

std::vector<hb_feature_t> Font::harfBuzzFeatures() const {
    std::vector<hb_feature_t> result;
    for (const auto& setting : state_->features) {
        hb_feature_t feature{};
        feature.tag = fontTagCode(setting.tag);
        feature.value = setting.value;
        // A setting has no range of its own, so each one is given the whole text. The order of the
        // settings is kept.
        feature.start = HB_FEATURE_GLOBAL_START;
        feature.end = HB_FEATURE_GLOBAL_END;
        result.push_back(feature);
    }
    return result;
}

namespace {

// How many faces of some glyphs an instance makes before it takes the face of every glyph: a
// document whose glyphs arrive run by run costs a few copies at most.
constexpr unsigned kGlyphsFacesMade = 3;

// `stored` is tested first because `data` is null in that case too; the other way round, a face
// kept on disk would be taken for a failed one. A failure still gives a face object, made from the
// text of the problem. Index 0 is right for any face of the original, as the copy holds a single
// font.
std::shared_ptr<const FreeTypeFace> faceOf(const EmbeddedFace& embedded, const std::vector<double>& coordinates) {
    if (embedded.stored) return std::make_shared<FreeTypeFace>(embedded.stored, 0, coordinates);
    if (!embedded.data) return std::make_shared<FreeTypeFace>(embedded.problem, coordinates);
    return std::make_shared<FreeTypeFace>(embedded.owner, embedded.data, embedded.length, 0, coordinates);
}

// The glyphs of both ascending lists, ascending, each once.
std::vector<unsigned> joined(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
    std::vector<unsigned> result;
    result.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

// Puts ids into the form that set_union and includes rely on: ascending, without repeats. Ids
// beyond the face turn into 0, the glyph drawn for missing ones: 5, 3, 5, 9000 in a face of 100
// glyphs give 0, 3, 5.
std::vector<unsigned> ascending(const GlyphID* glyphs, size_t count, unsigned glyphCount) {
    std::vector<unsigned> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) result.push_back(glyphs[i] < glyphCount ? glyphs[i] : 0);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

}  // namespace

// Gives a face that has at least the glyphs in `more`, which must be ascending, or null when the
// caller should take the face of every glyph. The lock is held while a copy is made, so threads
// that need the same glyphs wait for one copy instead of making several.
std::shared_ptr<const FreeTypeFace> FontInstance::faceForGlyphs(const std::vector<unsigned>& more) const {
    std::lock_guard lock(glyphsMutex);
    if (glyphsFace && std::includes(glyphsCopy->glyphs.begin(), glyphsCopy->glyphs.end(), more.begin(), more.end()))
        return glyphsFace;
    // Comes after the test above on purpose: once no more copies may be made, the last one still
    // serves the glyphs it has.
    if (glyphsFacesMade >= kGlyphsFacesMade) return nullptr;
    // The new copy replaces the last one, so it takes in the glyphs of that one as well as the
    // prepared ones. Otherwise two runs in turn could push each other's glyphs out and use up the
    // copies.
    std::vector<unsigned> wanted = joined(preparedGlyphs, more);
    if (glyphsCopy) wanted = joined(wanted, glyphsCopy->glyphs);
    // Glyphs that are already more than half the face (a chart of every glyph) take the copy of
    // every glyph at once: their closure would only be more.
    if (wanted.size() > face->glyphCount / 2) {
        // Setting the count to its limit closes this way for the instance, so later calls with new
        // glyphs do not go through the joining again.
        glyphsFacesMade = kGlyphsFacesMade;
        return nullptr;
    }
    auto copy = face->glyphsCopy(std::move(wanted), file->path().string(),
                                 drawing_copies::key(file->internals().identity, face->index));
    // The closure of many glyphs may come near every glyph: then the copy of every glyph serves.
    if (copy->glyphs.size() > face->glyphCount / 2) {
        glyphsFacesMade = kGlyphsFacesMade;
        return nullptr;
    }
    // Made from `copy` before that is moved away in the next step. Callers that hold the former
    // face keep it alive through their own pointer.
    glyphsFace = faceOf(copy->face, coordinates);
    glyphsCopy = std::move(copy);
    ++glyphsFacesMade;
    return glyphsFace;
}

// Only notes the glyphs; no face is made here. Announcing the glyphs of a document before its
// first face is asked for lets one copy cover them all. It has no effect for faces that are not
// drawn from glyph copies.
void Font::prepareGlyphs(const GlyphID* glyphs, size_t count) const {
    const FontInstance& instance = *state_->instance;
    if (!instance.face->drawsFromGlyphCopies || count == 0) return;
    const auto more = ascending(glyphs, count, instance.face->glyphCount);
    std::lock_guard lock(instance.glyphsMutex);
    instance.preparedGlyphs = joined(instance.preparedGlyphs, more);
}

// Once the face of every glyph exists it serves all requests, as a further copy of some glyphs
// would only cost time and memory.
std::shared_ptr<const FreeTypeFace> Font::freeTypeFaceFor(const GlyphID* glyphs, size_t count) const {
    const FontInstance& instance = *state_->instance;
    if (!instance.face->drawsFromGlyphCopies || instance.freeTypeMade.load()) return freeTypeFace();
    if (auto face = instance.faceForGlyphs(ascending(glyphs, count, instance.face->glyphCount))) return face;
    return everyGlyphFace(instance);
}

std::shared_ptr<const FreeTypeFace> Font::freeTypeFace() const {
    const FontInstance& instance = *state_->instance;
    if (instance.face->drawsFromGlyphCopies && !instance.freeTypeMade.load()) {
        std::unique_lock lock(instance.glyphsMutex);
        // This is the last face of some glyphs, given without regard to glyphs prepared since. A
        // caller that needs certain glyphs names them to freeTypeFaceFor.
        if (instance.glyphsFace) return instance.glyphsFace;
        const bool prepared = !instance.preparedGlyphs.empty();
        // Must be released first: faceForGlyphs takes the same mutex, and this thread would
        // otherwise wait for itself.
        lock.unlock();
        if (prepared) {
            // The empty list adds nothing, so the copy is made of the prepared glyphs alone.
            if (auto face = instance.faceForGlyphs({})) return face;
        }
    }
    return everyGlyphFace(instance);
}

std::shared_ptr<const FreeTypeFace> Font::everyGlyphFace(const FontInstance& instance) {
    // Threads that come at the same time wait for the first to finish and then share its face.
    // Should the making throw, call_once lets the next caller try again.
    std::call_once(instance.freeTypeOnce, [&instance] {
        // FreeType and Cairo get the re-written face only, never the file's own bytes.
        const EmbeddedFace& embedded = instance.face->embedded(
            instance.file->path().string(), drawing_copies::key(instance.file->internals().identity, instance.face->index));
        instance.freeType = faceOf(embedded, instance.coordinates);
        // Set after `freeType` is in place. Others read this flag without a lock to learn that
        // copies of some glyphs are no longer worthwhile.
        instance.freeTypeMade.store(true);
    });
    return instance.freeType;
}

// --- Comparison --------------------------------------------------------------------------------------

bool operator==(const Font& l, const Font& r) {
    // Copies of a Font share one State, so the commonest case of equal fonts ends here.
    if (l.state_ == r.state_) return true;
    // Different instances can still be equal: the same file opened twice gives two of them, which
    // match when identity, face index and coordinates do. Numbers are compared exactly, so sizes
    // of 12 and 12.0001 make different fonts.
    const Font::State& a = *l.state_;
    const Font::State& b = *r.state_;
    // The cheap comparisons first: fonts of one file at other sizes are told apart without
    // comparing the files' identities.
    return a.size == b.size && a.matrix == b.matrix && a.instance->face->index == b.instance->face->index &&
           (a.instance == b.instance ||
            (a.instance->file->internals().identity == b.instance->file->internals().identity &&
             a.instance->coordinates == b.instance->coordinates)) &&
           a.features == b.features;
}

// Built from the same parts that the comparison looks at, so equal fonts get equal hashes. A part
// left out of the comparison must stay out of here as well; the instance pointer is one, because
// equal fonts may have different ones.
size_t Font::hash() const {
    const State& s = *state_;
    size_t seed = std::hash<std::string>{}(s.instance->file->internals().identity);
    hashing::combineRaw(seed, s.instance->face->index);
    hashing::combine(seed, s.size);
    for (double v : {s.matrix.a, s.matrix.b, s.matrix.c, s.matrix.d, s.matrix.tx, s.matrix.ty}) {
        hashing::combine(seed, v);
    }
    for (double v : s.instance->coordinates) hashing::combine(seed, v);
    // The order of the settings counts, as it does in the comparison of the two lists: the same
    // settings in another order make another font.
    for (const auto& f : s.features) {
        hashing::combine(seed, f.tag);
        hashing::combineRaw(seed, f.value);
    }
    return seed;
}

}  // namespace kn
