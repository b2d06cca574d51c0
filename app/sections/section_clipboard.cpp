/*
 * Packs sections into Qt mime data under one type name and offers such data back as payload
 * providers. Writing, testing and reading all take the name from mimeType(), so what put() places
 * on the clipboard is what holdsSections() and clipboardProviders() find.
 */
#include "app/sections/section_clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kn::sections::clipboard {

QString mimeType() { return QString::fromLatin1(ProofSection::transferMimeType); }

// The caller owns the result; put() passes it to the clipboard, which takes ownership.
QMimeData* mimeData(const std::vector<ProofSection>& sections) {
    auto* data = new QMimeData;
    const std::string payload = transfer::encode(sections);
    data->setData(mimeType(), QByteArray(payload.data(), qsizetype(payload.size())));
    return data;
}

bool carriesSections(const QMimeData* data) { return data && data->hasFormat(mimeType()); }

std::vector<transfer::PayloadProvider> providers(const QMimeData* data) {
    if (!carriesSections(data)) return {};
    const QByteArray bytes = data->data(mimeType());
    // The byte array is captured by value, which keeps the payload alive for later calls.
    return {[bytes](const transfer::PayloadDelivery& deliver) {
        deliver(std::string(bytes.constData(), size_t(bytes.size())));
    }};
}

void put(const std::vector<ProofSection>& sections) {
    // An empty selection leaves the clipboard's present content in place.
    if (sections.empty()) return;
    if (QClipboard* board = QGuiApplication::clipboard()) board->setMimeData(mimeData(sections));
}

bool holdsSections() {
    const QClipboard* board = QGuiApplication::clipboard();
    return board && carriesSections(board->mimeData());
}

std::vector<transfer::PayloadProvider> clipboardProviders() {
    const QClipboard* board = QGuiApplication::clipboard();
    return board ? providers(board->mimeData()) : std::vector<transfer::PayloadProvider>{};
}

}  // namespace kn::sections::clipboard
