#pragma once
// Errors of the drawing layer: documents and surfaces that cannot be made or written.
#include "platform/native/core/error.hpp"

namespace kn {

enum class GraphicsErrorCode {
    cannotCreateFile,    // the output file cannot be created or written
    invalidSize,         // a page or surface size that is not positive and finite
    emptyDocument,       // a document closed without pages where an empty one is refused
    documentClosed,      // drawing into a document that is already closed
    drawingFailed,       // the drawing library reported a failure
};

class GraphicsError : public Error {
public:
    explicit GraphicsError(GraphicsErrorCode code);
    GraphicsErrorCode errorCode() const { return code_; }

private:
    GraphicsErrorCode code_;
};

}  // namespace kn
