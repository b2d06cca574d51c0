// The text of an Office Open XML word-processing document: its word/document.xml read with
// libxml2's streaming reader, network and DTD loading and entity expansion off.
#include <zip.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/native/core/program_module.hpp"
#include "platform/native/documents/documents.hpp"
#include "platform/native/xml/xml_library.hpp"

namespace kn::documents {

namespace {

constexpr zip_uint64_t kMaxDocumentXmlBytes = 64u * 1024u * 1024u;
constexpr std::string_view kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

constexpr std::size_t kMaxAttributesPerElement = 1024;

// The archive library, loaded with dlopen on the first document that needs it: it and the
// compression and cryptography libraries it brings are not loaded and relocated at every start
// of every program.
struct ZipLibrary {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    decltype(&::zip_stat) stat = nullptr;
    decltype(&::zip_fopen) fopen = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
};

const ZipLibrary* zipLibrary() {
    return program_module::systemLibrary<ZipLibrary>(KN_LIBZIP_SONAME, [](void* module, ZipLibrary& library) {
        using program_module::symbol;
        return symbol(module, "zip_open", library.open) && symbol(module, "zip_discard", library.discard) &&
               symbol(module, "zip_stat_init", library.statInit) && symbol(module, "zip_stat", library.stat) &&
               symbol(module, "zip_fopen", library.fopen) && symbol(module, "zip_fread", library.fread) &&
               symbol(module, "zip_fclose", library.fclose);
    });
}

// The archive's word/document.xml, or why there is none.
ReadResult documentXml(const std::filesystem::path& path) {
    const std::string cannotOpen = cannotOpenMessage(path.filename().string());
    const ZipLibrary* zip = zipLibrary();
    if (!zip) return ReadResult::failure(cannotOpen);
    int error = 0;
    std::unique_ptr<zip_t, decltype(&::zip_discard)> archive(zip->open(path.c_str(), ZIP_RDONLY, &error), zip->discard);
    if (!archive) return ReadResult::failure(cannotOpen);
    zip_stat_t info;
    zip->statInit(&info);
    if (zip->stat(archive.get(), "word/document.xml", 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
        return ReadResult::failure(cannotOpen);
    }
    if (info.size > kMaxDocumentXmlBytes) {
        return ReadResult::failure(cannotOpen + " Its text is larger than " +
                                   std::to_string(kMaxDocumentXmlBytes / 1024 / 1024) + " MB when unpacked.");
    }
    std::unique_ptr<zip_file_t, decltype(&::zip_fclose)> file(zip->fopen(archive.get(), "word/document.xml", 0),
                                                               zip->fclose);
    if (!file) return ReadResult::failure(cannotOpen);
    std::string xml(static_cast<std::size_t>(info.size), '\0');
    zip_uint64_t done = 0;
    while (done < info.size) {
        const zip_int64_t n = zip->fread(file.get(), xml.data() + done, info.size - done);
        if (n <= 0) return ReadResult::failure(cannotOpen);
        done += static_cast<zip_uint64_t>(n);
    }
    // The stored size is the archive's word: never read past it.
    return ReadResult::success(std::move(xml));
}

// The largest number of attributes (namespace declarations included) of one element of the XML
// text. The XML reader checks each attribute against all earlier ones of its element, so that
// time grows with the square of this number; counted here in one pass before reading.
std::size_t mostAttributesOfAnElement(std::string_view xml) {
    std::size_t most = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const auto found = xml.find(end, at);
        at = found == std::string_view::npos ? xml.size() : found + end.size();
    };
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            skipPast("?>");
        } else {
            // An element's tag: every "=" outside the quoted values starts an attribute.
            std::size_t attributes = 0;
            char quote = 0;
            for (++at; at < xml.size(); ++at) {
                const char c = xml[at];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++attributes;
                } else if (c == '>') {
                    break;
                }
            }
            most = std::max(most, attributes);
        }
    }
    return most;
}

std::string_view view(const xmlChar* s) {
    return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(s));
}


}  // namespace

ReadResult readDocx(const std::filesystem::path& path) {
    auto read = documentXml(path);
    if (!read.text) return read;
    const std::string* xml = &*read.text;
    if (mostAttributesOfAnElement(*xml) > kMaxAttributesPerElement) {
        return ReadResult::failure(cannotOpenMessage(path.filename().string()) + " An element has more than " +
                                   std::to_string(kMaxAttributesPerElement) + " attributes.");
    }
    // No network, no DTD, no entity expansion (XML_PARSE_NOENT stays off), no messages.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    const xml::Library* library = xml::library();
    if (library == nullptr) return ReadResult::failure(cannotOpenMessage(path.filename().string()));
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
        library->readerForMemory(xml->data(), static_cast<int>(xml->size()), nullptr, "UTF-8", options),
        library->freeTextReader);
    if (!reader) return ReadResult::failure(cannotOpenMessage(path.filename().string()));

    std::string text;
    int runDepth = 0;       // open w:r elements
    int deletedDepth = 0;   // open w:del elements
    int textDepth = 0;      // open w:t elements
    int result = 0;
    while ((result = library->textReaderRead(reader.get())) == 1) {
        const int type = library->textReaderNodeType(reader.get());
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
            type == XML_READER_TYPE_CDATA) {
            if (textDepth > 0 && deletedDepth == 0) text += view(library->textReaderConstValue(reader.get()));
            continue;
        }
        if (type != XML_READER_TYPE_ELEMENT && type != XML_READER_TYPE_END_ELEMENT) continue;
        if (view(library->textReaderConstNamespaceUri(reader.get())) != kWordNamespace) continue;
        const std::string_view name = view(library->textReaderConstLocalName(reader.get()));
        const bool opening = type == XML_READER_TYPE_ELEMENT;
        const bool empty = opening && library->textReaderIsEmptyElement(reader.get());
        const int step = opening && !empty ? 1 : (opening ? 0 : -1);
        if (name == "r") runDepth += step;
        else if (name == "del") deletedDepth += step;
        else if (name == "t") textDepth += step;
        else if (name == "p" && (!opening || empty)) text += '\n';
        else if (opening && runDepth > 0 && deletedDepth == 0) {
            if (name == "tab") text += '\t';
            else if (name == "br" || name == "cr") text += "\xE2\x80\xA8";
            else if (name == "noBreakHyphen") text += "\xE2\x80\x91";
            else if (name == "softHyphen") text += "\xC2\xAD";
        }
    }
    if (result != 0) return ReadResult::failure(cannotOpenMessage(path.filename().string()));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return ReadResult::success(std::move(text));
}

}  // namespace kn::documents
