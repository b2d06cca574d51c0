#pragma once
// One section of a proof: a layout, the design attributes that tune it and the content it shows.
// Besides the attributes in use a section keeps the values its layout does not use and the kinds
// the user removed, so that changing layouts back and forth, or removing and adding an attribute
// again, brings earlier values back. Setting the layout always adapts the section to it.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/attributes/layout_lexicon.hpp"
#include "app/content/content_container.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

class Encoder;
class Decoder;

enum class ConsistentContentEndingVisibility { visible, visibleAndAlwaysEnabled, hidden };

class ProofSection {
public:
    // The clipboard and drag type of a section: its JSON without coding options.
    static constexpr const char* transferMimeType = "application/x-kerniva-proofsection";
    static constexpr const char* defaultName = "New Section";

    Uuid id = Uuid::random();
    bool active = true;
    std::string name = defaultName;
    DesignAttributeContainer design;
    content::ContentContainer content;
    DesignAttributeContainer unusedDesign;
    std::set<DesignAttributeType> userRemovedDesignAttrs;

    // A new section of the layout (the layout for new sections when none), starting with the
    // layout's attributes in the units (else the saved default settings' units, else the locale's)
    // and the layout's default content.
    explicit ProofSection(std::optional<LayoutType> layout = std::nullopt,
                          std::optional<UnitSettings> units = std::nullopt);

    // Copied, moved and destroyed in proof_section.cpp: inline, every unit that copied one compiled the copy of
    // its attributes and content for itself.
    ProofSection(const ProofSection& other);
    ProofSection(ProofSection&& other) noexcept;
    ProofSection& operator=(const ProofSection& other);
    ProofSection& operator=(ProofSection&& other) noexcept;
    ~ProofSection();

    LayoutType layout() const { return layout_; }
    // Stores the layout and adapts the section to it, also when it did not change.
    void setLayout(LayoutType layout);

    static content::ContentContainer defaultContent(LayoutType layout);

    // --- Attribute operations of the design editor.
    void addDesignAttribute(DesignAttributeType kind, const UnitSettings& units, bool restoringStoredValue);
    std::optional<DesignAttributeValue> removeDesignAttribute(DesignAttributeType kind, bool keepingValue);
    void convertFontSizes(GraphicLengthUnit unit);
    void convertLengths(GraphicLengthUnit unit);
    void convert(const UnitSettings& units);

    // Each value under its kind; a case transformation or OpenType value reconciles the two (merge).
    static void insertDesignAttributeValues(const std::vector<DesignAttributeValue>& values,
                                            DesignAttributeContainer& into);
    // The defaults of the kinds not held, each computed from the container as passed in.
    static void insertDefaultDesignAttributes(const std::vector<DesignAttributeType>& kinds,
                                              std::optional<GraphicLengthUnit> preferredUnit,
                                              DesignAttributeContainer& into);

    // --- Derived values.
    const LayoutLexicon& lexicon() const { return layout_type::lexicon(layout_); }
    std::optional<StyleArrangement> styleArrangementForLayout() const;
    // The consistent-ending switch of the content overflow row.
    ConsistentContentEndingVisibility consistentContentEndingVisibility() const;
    // The consistent-ending switch of the line limit row: hidden for continuous content; with an
    // at-a-time limit hidden while it is 0, else forced on; visible with an absolute limit.
    ConsistentContentEndingVisibility limitBasedEndingVisibility() const;
    bool showsHeader() const;
    bool showsOverviewLabels() const;
    std::vector<Measurement> fontSizes() const;
    std::vector<double> fontSizeValues() const;
    std::vector<int64_t> trackingValues() const;
    std::optional<SlantedGlyphOptions> slantedGlyphs() const;
    bool removesEmptyGlyphs() const;
    std::vector<DesignAttributeType> optionalDesignAttributes() const;
    std::vector<DesignAttributeType> missingRequiredDesignAttributes() const;

    // --- Content operations of the content editor.
    // The starting content of the editor: a glyph grid section with empty typed text shows all
    // glyphs (only the recipe changes; the empty-glyph choice and the image stay).
    void prepareContentForEditor();
    // A dropped text document becomes the section's document recipe (a layout without documents
    // first becomes the layout for new sections when it takes documents, else simple).
    void insertDroppedDocument(const url::Url& file, std::optional<StringInterpretation> interpretation);
    // A dropped image or PDF becomes the section's image with the pages (an image section first).
    void insertDroppedImage(const url::Url& file, const PageSelection& pages);

    // The section as an export reads it: a document or all-glyphs recipe becomes a text input of
    // its text (empty without one; a document whose file cannot be read stays one, so that the
    // export says so); an uppercase change turns on the case-sensitive forms and capital spacing its
    // options ask for. For the proof engine, which applies no case change of its own and whose
    // default alignment is left, a case change is carried out on the text (in the locale of the
    // section's language; glyph names keep their case) and a script-based alignment, stored or the
    // default, is stored as such.
    void prepareForExport(bool useProofEngine);

    // The sections of the text documents and images among the files, in their order (other files
    // are skipped): documents in the style comparison layout or the layout for new sections,
    // images and PDFs (the whole page, without margin) in image sections.
    static std::vector<ProofSection> sectionsFromFiles(const std::vector<url::Url>& urls, bool useStyleComparison,
                                                       const UnitSettings& units);

    // The "All Production Glyph Names" section: a glyph grid of all glyphs at the default font
    // size in the units (else the locale's).
    static constexpr const char* allProductionGlyphNamesName = "All Production Glyph Names";
    static ProofSection allProductionGlyphNames(const std::optional<UnitSettings>& units);
    // Hands that section to the add-section action when there is one.
    static void addAllProductionGlyphNamesSection(const std::optional<UnitSettings>& units,
                                                  const std::function<void(ProofSection)>& addProofSection);

    // {"active", "name", "layout", "design" (by the layout's rules), "content"}; the id and the set
    // aside values are not written. Reading repairs files of earlier versions by the decoder's
    // file version (none for a dropped section: only the image repair).
    void encode(Encoder& encoder) const;
    static ProofSection decode(const Decoder& decoder);

private:
    struct Decoded {};
    explicit ProofSection(Decoded) {}

    void layoutDidChange(LayoutType previous);
    void adaptDesign(LayoutType from, LayoutType to);
    void addDefaultDesignAttributes(const std::vector<DesignAttributeType>& kinds);

    LayoutType layout_ = LayoutType::simple;
};

}  // namespace kn
