#pragma once
// Building text attributes one entry at a time. Each function exists twice: with the value alone it
// makes attributes holding that one entry; with attributes first it returns a copy of them with the
// entry set (replacing an entry of the same key), so that calls chain:
//
//   auto attributes = text_attributes::coreTextForegroundColor(
//       text_attributes::paragraphStyle(text_attributes::font(labelFont), style), color);
//
// The AppKit and the Core Text foreground colours are two keys; setting one leaves the other.
#include "platform/native/fonts/font.hpp"
#include "platform/native/graphics/color.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn::text_attributes {

text::TextAttributes font(const Font& font);
text::TextAttributes font(const text::TextAttributes& attributes, const Font& font);

text::TextAttributes paragraphStyle(const text::ParagraphStyle& style);
text::TextAttributes paragraphStyle(const text::TextAttributes& attributes, const text::ParagraphStyle& style);

// The AppKit foreground colour key.
text::TextAttributes foregroundColor(const Color& color);
text::TextAttributes foregroundColor(const text::TextAttributes& attributes, const Color& color);

// The Core Text foreground colour key.
text::TextAttributes coreTextForegroundColor(const Color& color);
text::TextAttributes coreTextForegroundColor(const text::TextAttributes& attributes, const Color& color);

}  // namespace kn::text_attributes
