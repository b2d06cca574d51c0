#pragma once
// Sections as Qt carries them: mime data with one payload of the section type (the clipboard's
// and a drag's), and the payload providers that such data offers to the loader.
#include <QString>

#include <vector>

#include "app/proof/proof_section.hpp"
#include "app/sections/section_transfer.hpp"

class QMimeData;

namespace kn::sections::clipboard {

// The section type as Qt names it.
QString mimeType();
// New mime data carrying the sections, in order.
QMimeData* mimeData(const std::vector<ProofSection>& sections);
// Whether the data carries a payload of the section type.
bool carriesSections(const QMimeData* data);
// The providers of the data's sections: one for its payload of the section type, none without it.
// The payload is read now, so the data may go before the providers answer.
std::vector<transfer::PayloadProvider> providers(const QMimeData* data);

// Puts the sections on the clipboard (nothing for none).
void put(const std::vector<ProofSection>& sections);
// Whether the clipboard holds sections, and the providers of those it holds.
bool holdsSections();
std::vector<transfer::PayloadProvider> clipboardProviders();

}  // namespace kn::sections::clipboard
