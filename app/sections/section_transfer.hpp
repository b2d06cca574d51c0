#pragma once
// Sections on the clipboard and in drags, between proof windows and from other processes: one
// payload of the section type (ProofSection::transferMimeType) carries a JSON array of sections,
// each in its own coding ({"active", "name", "layout", "design", "content"}; no id, nothing set
// aside), written with the default coding options. A payload that holds a single section object
// is read too. Payloads come from anywhere, so reading refuses oversized text before parsing it and
// deeply nested text while parsing it (the parse stops at the first level too deep), skips the
// entries that do not decode and never throws.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/proof/proof_section.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::sections::transfer {

// The largest payload read, in bytes, and the deepest nesting of its arrays and objects.
inline constexpr std::size_t maxPayloadBytes = std::size_t(16) << 20;
inline constexpr std::size_t maxPayloadNesting = 64;

// The payload of the sections, in their order.
std::string encode(const std::vector<ProofSection>& sections);

// The sections of a payload, in order, each with a new id; entries that do not decode are
// skipped. The documents they link are not read until the user allows them (an empty
// LinkedFileAccess). Nothing for a payload that is too large, nested too deeply, not JSON, or neither an
// array nor an object.
std::vector<ProofSection> decode(std::string_view payload);

// One source of a payload, such as the clipboard's data or a drop's: asked once, it answers once,
// on any thread, with the payload or with none (the data did not arrive).
using PayloadDelivery = std::function<void(std::optional<std::string> payload)>;
using PayloadProvider = std::function<void(PayloadDelivery deliver)>;

// Asks every provider for its payload and decodes each answer where it arrives. Once all have
// answered, the completion runs exactly once on the executor (the main queue) with the sections in
// provider order, whatever order the answers came in; an empty list of providers still answers,
// with no sections.
void loadProofSections(std::vector<PayloadProvider> providers,
                       std::function<void(std::vector<ProofSection>)> completion, Executor& mainQueue);

}  // namespace kn::sections::transfer
