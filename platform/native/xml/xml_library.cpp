#include "platform/native/xml/xml_library.hpp"

#include "platform/native/core/program_module.hpp"

namespace kn::xml {

const Library* library() {
    static const Library* const loaded = []() -> const Library* {
        static Library functions;
        using program_module::symbol;
        const bool bound = program_module::openSystemLibrary(KN_LIBXML2_SONAME, [&](void* module) {
            return symbol(module, "xmlReadMemory", functions.readMemory) &&
                   symbol(module, "xmlDocGetRootElement", functions.docGetRootElement) &&
                   symbol(module, "xmlFreeDoc", functions.freeDoc) &&
                   symbol(module, "xmlReaderForMemory", functions.readerForMemory) &&
                   symbol(module, "xmlFreeTextReader", functions.freeTextReader) &&
                   symbol(module, "xmlTextReaderRead", functions.textReaderRead) &&
                   symbol(module, "xmlTextReaderNodeType", functions.textReaderNodeType) &&
                   symbol(module, "xmlTextReaderIsEmptyElement", functions.textReaderIsEmptyElement) &&
                   symbol(module, "xmlTextReaderConstValue", functions.textReaderConstValue) &&
                   symbol(module, "xmlTextReaderConstNamespaceUri", functions.textReaderConstNamespaceUri) &&
                   symbol(module, "xmlTextReaderConstLocalName", functions.textReaderConstLocalName);
        });
        return bound ? &functions : nullptr;
    }();
    return loaded;
}

}  // namespace kn::xml
