/*
 * Stores the bytes of the listed words as paths from a root node and marks the node where a word
 * ends with its position in the list. A lookup walks such a path from each byte of a text and
 * gathers the positions it passes, so overlapping and nested words are found too.
 */
#include "app/typography/glyph_name_word_trie.hpp"

#include <algorithm>

namespace kn {

const GlyphNameWordTrie::Node* GlyphNameWordTrie::Node::child(uint8_t byte) const {
    auto it = std::lower_bound(children.begin(), children.end(), byte,
                               [](const auto& entry, uint8_t b) { return entry.first < b; });
    if (it == children.end() || it->first != byte) return nullptr;
    return it->second.get();
}

GlyphNameWordTrie::GlyphNameWordTrie(const std::vector<std::string>& words) : root_(std::make_unique<Node>()) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty()) continue;
        Node* node = root_.get();
        for (char c : word) {
            // A plain char may be signed; the cast keeps the sort order here the same as the one
            // child() searches by.
            const auto byte = static_cast<uint8_t>(c);
            auto it = std::lower_bound(node->children.begin(), node->children.end(), byte,
                                       [](const auto& entry, uint8_t b) { return entry.first < b; });
            if (it == node->children.end() || it->first != byte) {
                // The insertion can move the vector's storage, so the iterator is taken anew; the
                // nodes stay put behind their unique_ptr.
                it = node->children.insert(it, {byte, std::make_unique<Node>()});
            }
            node = it->second.get();
        }
        // Skipped empty words still count in i, so positions are those of the caller's list.
        node->replacementIDs.push_back(static_cast<int64_t>(i));
    }
}

std::vector<int64_t> GlyphNameWordTrie::search(const uint8_t* bytes, size_t count) const {
    std::vector<int64_t> found;
    for (size_t start = 0; start < count; ++start) {
        const Node* node = root_.get();
        for (size_t i = start; i < count; ++i) {
            node = node->child(bytes[i]);
            if (!node) break;
            // With "al", "alpha" and "ha" listed, the text "alpha" gives 0 and 1 from start 0 and
            // 2 from start 3.
            found.insert(found.end(), node->replacementIDs.begin(), node->replacementIDs.end());
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<int64_t> GlyphNameWordTrie::replacementIDs(const std::vector<uint8_t>& bytes) const {
    return search(bytes.data(), bytes.size());
}

std::vector<int64_t> GlyphNameWordTrie::replacementIDs(const std::string& bytes) const {
    return search(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace kn
