#pragma once
// The driver's side of a host window that holds its document as a stored value: the output's
// "proof" (the document's stored JSON, null once the host is gone) and the script's "save", through
// the document's own text and file functions.
#include <QPointer>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn::knui {

template <class Document>
void outputStoredDocument(OpenedWindow& opened, ui::StoredValue<Document>* document,
                          std::string (*text)(const Document&),
                          void (*write)(const Document&, const std::filesystem::path&) = nullptr) {
    QPointer<ui::StoredValue<Document>> guarded(document);
    opened.proof = [guarded, text] {
        if (!guarded) return nlohmann::ordered_json(nullptr);
        return json_text::parseOrdered(text(guarded->get()));
    };
    if (write) {
        opened.save = [guarded, write](const std::filesystem::path& path) {
            if (!guarded) throw std::runtime_error("no proof is open");
            write(guarded->get(), path);
        };
    }
}

}  // namespace kn::knui
