#pragma once
// A byte trie over a list of words: finds which words of the list occur anywhere in a byte text.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kn {

class GlyphNameWordTrie {
public:
    // One node: its children by byte and the positions (in the word list) of the words ending here.
    struct Node {
        std::vector<std::pair<uint8_t, std::unique_ptr<Node>>> children;  // sorted by byte
        std::vector<int64_t> replacementIDs;

        const Node* child(uint8_t byte) const;
    };

    // Builds the trie from the UTF-8 bytes of each word; empty words are skipped, and a word listed
    // twice leaves both of its positions on its node.
    explicit GlyphNameWordTrie(const std::vector<std::string>& words);

    GlyphNameWordTrie(GlyphNameWordTrie&&) noexcept = default;
    GlyphNameWordTrie& operator=(GlyphNameWordTrie&&) noexcept = default;

    const Node& root() const { return *root_; }

    // The positions of all listed words that occur in the bytes, each once, ascending.
    std::vector<int64_t> replacementIDs(const std::vector<uint8_t>& bytes) const;
    std::vector<int64_t> replacementIDs(const std::string& bytes) const;

private:
    std::vector<int64_t> search(const uint8_t* bytes, size_t count) const;
    std::unique_ptr<Node> root_;
};

}  // namespace kn
