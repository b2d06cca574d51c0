#include "app/layout/text_layout_config.hpp"

namespace kn {

void PageMargins::encode(Encoder& encoder) const {
    encoder.encode("top", top);
    encoder.encode("leading", leading);
    encoder.encode("bottom", bottom);
    encoder.encode("trailing", trailing);
}

PageMargins PageMargins::decode(const Decoder& decoder) {
    return {decoder.decode<double>("top"), decoder.decode<double>("leading"), decoder.decode<double>("bottom"),
            decoder.decode<double>("trailing")};
}

void PageMargins::hash(Hasher& hasher) const {
    hasher.feed(top);
    hasher.feed(leading);
    hasher.feed(bottom);
    hasher.feed(trailing);
}

TextBoxStyles::TextBoxStyles(std::initializer_list<Entry> entries) {
    for (const auto& [slot, style] : entries) set(slot, style);
}

const TextBoxStyle* TextBoxStyles::find(const TextBoxSlot& slot) const {
    for (const auto& entry : entries_) {
        if (entry.first == slot) return &entry.second;
    }
    return nullptr;
}

void TextBoxStyles::set(const TextBoxSlot& slot, TextBoxStyle style) {
    for (auto& entry : entries_) {
        if (entry.first == slot) {
            entry.second = std::move(style);
            return;
        }
    }
    entries_.emplace_back(slot, std::move(style));
}

bool operator==(const TextBoxStyles& a, const TextBoxStyles& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [slot, style] : a) {
        const TextBoxStyle* other = b.find(slot);
        if (!other || !(*other == style)) return false;
    }
    return true;
}

Size TextLayoutConfig::layoutArea() const {
    return {pageSize.width - pageMargins.leading - pageMargins.trailing,
            pageSize.height - pageMargins.top - pageMargins.bottom};
}

const LayoutArrangementWithAttributes* TextLayoutConfig::primaryArrangement() const {
    return arrangements.empty() ? nullptr : &arrangements.front();
}

int64_t TextLayoutConfig::lineLimit() const {
    return contentLimit.granularity == ContentGranularity::line ? contentLimit.count.value_or(0) : 0;
}

TextLayoutConfig TextLayoutConfig::withDebugBoxes(bool show) const {
    TextLayoutConfig copy = *this;
    copy.showDebugBoxes = show;
    return copy;
}

void TextLayoutConfig::encode(Encoder& encoder) const {
    encoder.encode("pageSize", std::vector<double>{pageSize.width, pageSize.height});
    encoder.encode("pageMargins", pageMargins);
    encoder.encode("arrangements", arrangements);
    encoder.encode("contentMode", contentMode);
    layout_coding::encodePairs(encoder, "textBoxStyles", textBoxStyles);
    encoder.encode("consistentEnding", consistentEnding);
    encoder.encode("ongoingTextOptions", ongoingTextOptions);
    encoder.encode("separatePageOptions", separatePageOptions);
    encoder.encode("contentLimit", contentLimit);
    encoder.encode("pageLimit", pageLimit);
    encoder.encode("fontStyles", fontStyles);
    encoder.encodeIfPresent("labels", labels);
    encoder.encodeIfPresent("contentTopY", contentTopY);
    encoder.encode("showDebugBoxes", showDebugBoxes);
}

TextLayoutConfig TextLayoutConfig::decode(const Decoder& decoder) {
    TextLayoutConfig config;
    const Decoder size = decoder.nested("pageSize");
    const auto sizeElements = size.elements();
    if (sizeElements.size() != 2) throw size.dataCorruptedError("Expected a width and a height.");
    config.pageSize = {sizeElements[0].decode<double>(), sizeElements[1].decode<double>()};
    config.pageMargins = decoder.decode<PageMargins>("pageMargins");
    config.arrangements = decoder.decode<std::vector<LayoutArrangementWithAttributes>>("arrangements");
    config.contentMode = decoder.decode<ContentMode>("contentMode");
    layout_coding::decodePairs<TextBoxSlot, TextBoxStyle>(
        decoder, "textBoxStyles", [&](TextBoxSlot slot, TextBoxStyle style) { config.textBoxStyles.set(slot, std::move(style)); });
    config.consistentEnding = decoder.decode<ConsistentContentEndingOptions>("consistentEnding");
    config.ongoingTextOptions = decoder.decode<OngoingTextOptions>("ongoingTextOptions");
    config.separatePageOptions = decoder.decode<SeparatePageOptions>("separatePageOptions");
    config.contentLimit = decoder.decode<ContentLimit>("contentLimit");
    config.pageLimit = decoder.decode<int64_t>("pageLimit");
    config.fontStyles = decoder.decode<std::vector<FontStyleDescriptor>>("fontStyles");
    config.labels = decoder.decodeIfPresent<LayoutLabels>("labels");
    config.contentTopY = decoder.decodeIfPresent<double>("contentTopY");
    config.showDebugBoxes = decoder.decode<bool>("showDebugBoxes");
    return config;
}

void TextLayoutConfig::hash(Hasher& hasher) const {
    hasher.feed(pageSize.width);
    hasher.feed(pageSize.height);
    pageMargins.hash(hasher);
    hasher.feed(static_cast<uint64_t>(arrangements.size()));
    for (const auto& arrangement : arrangements) arrangement.hash(hasher);
    hashContentMode(hasher, contentMode);
    uint64_t styles = 0;
    for (const auto& [slot, style] : textBoxStyles) {
        Hasher entry;
        slot.hash(entry);
        style.hash(entry);
        styles ^= static_cast<uint64_t>(entry.finalize());
    }
    hasher.feed(styles);
    consistentEnding.hash(hasher);
    ongoingTextOptions.hash(hasher);
    separatePageOptions.hash(hasher);
    contentLimit.hash(hasher);
    hasher.feed(pageLimit);
    hasher.feed(static_cast<uint64_t>(fontStyles.size()));
    for (const auto& descriptor : fontStyles) descriptor.hash(hasher);
    hasher.feedByte(labels ? 1 : 0);
    if (labels) labels->hash(hasher);
    hasher.feedByte(contentTopY ? 1 : 0);
    if (contentTopY) hasher.feed(*contentTopY);
    hasher.feed(showDebugBoxes);
}

int64_t validationToken(const TextLayoutConfig& config, std::u16string_view originalText) {
    Hasher hasher;
    config.hash(hasher);
    hasher.feed(std::string_view(reinterpret_cast<const char*>(originalText.data()), originalText.size() * 2));
    return hasher.finalize();
}

}  // namespace kn
