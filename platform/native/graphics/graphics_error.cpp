/*
 * Builds the drawing layer's exceptions, giving each code a fixed English message.
 */
#include "platform/native/graphics/graphics_error.hpp"

namespace kn {

namespace {

const char* messageFor(GraphicsErrorCode code) {
    switch (code) {
    case GraphicsErrorCode::cannotCreateFile: return "The file could not be written.";
    case GraphicsErrorCode::invalidSize: return "The size is not valid for drawing.";
    case GraphicsErrorCode::emptyDocument: return "The document has no pages.";
    case GraphicsErrorCode::documentClosed: return "The document is already closed.";
    case GraphicsErrorCode::drawingFailed: return "The drawing could not be completed.";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "The drawing could not be completed.";
}

}  // namespace

// The number passed on is the enumerator's position: invalidSize gives 1, and reordering the enum
// changes it.
GraphicsError::GraphicsError(GraphicsErrorCode code)
    : Error("GraphicsError", static_cast<int64_t>(code), messageFor(code)), code_(code) {}

}  // namespace kn
