#include "app/export/proof_engine_route.hpp"

#include "app/foundation/console.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof_export.hpp"

namespace kn::proof_engine_route {

Proof singleFontProof(const Proof& proof, const ProofFont& font) {
    Proof single = proof;
    single.settings.exportedFiles.multiplePDFs = false;
    single.fonts.defaultID = font.id;
    return single;
}

std::vector<Proof> proofsToRender(const Proof& exportCopy, Date date) {
    const bool multiple = exportCopy.settings.exportedFiles.multiplePDFs;
    std::vector<Proof> proofs;
    if (multiple) {
        for (const auto& font : exportCopy.fonts.styles()) proofs.push_back(singleFontProof(exportCopy, font));
    } else {
        proofs.push_back(exportCopy);
    }
    return proof_export::proofsWithFinalFileNames(proofs, multiple && exportCopy.fonts.styles().size() >= 2, date);
}

void moveImageIntoDesign(ProofSection& section) {
    if (section.layout() != LayoutType::image) return;
    const auto image = section.content.image;
    section.design.setImageFile(image.file ? std::optional<url::Url>(image.file->url) : std::nullopt);
    section.design.set(DesignAttributeValue::make<DesignAttributeType::pageToUse>(image.pages));
    section.content = content::ContentContainer{};
}

std::vector<std::filesystem::path> exportedFileURLs(const ProofGenResult& result) {
    console::printLine(result.debugDescription());
    std::vector<std::filesystem::path> files;
    if (!result.type.isSuccess()) return files;
    for (const auto& path : result.exportedFilePaths) {
        auto file = url::fromUserPath(path, false);
        std::error_code error;
        if (std::filesystem::exists(file, error)) files.push_back(std::move(file));
    }
    return files;
}

}  // namespace kn::proof_engine_route
