/*
 * Resolves the libxml2 functions listed in Library from the shared library at run time, so that
 * callers reach them through the returned table and have to check it for nullptr first.
 */
#include "platform/native/xml/xml_library.hpp"

#include "platform/native/core/program_module.hpp"

namespace kn::xml {

const Library* library() {
    return program_module::systemLibrary<Library>(KN_LIBXML2_SONAME, [](void* module, Library& f) {
        using program_module::symbol;
        // The chain stops at the first symbol that fails and gives false. A pointer added to
        // Library needs its own line here, or it stays null.
        return symbol(module, "xmlReadMemory", f.readMemory) &&
               symbol(module, "xmlDocGetRootElement", f.docGetRootElement) &&
               symbol(module, "xmlFreeDoc", f.freeDoc) &&
               symbol(module, "xmlReaderForMemory", f.readerForMemory) &&
               symbol(module, "xmlFreeTextReader", f.freeTextReader) &&
               symbol(module, "xmlTextReaderRead", f.textReaderRead) &&
               symbol(module, "xmlTextReaderNodeType", f.textReaderNodeType) &&
               symbol(module, "xmlTextReaderIsEmptyElement", f.textReaderIsEmptyElement) &&
               symbol(module, "xmlTextReaderConstValue", f.textReaderConstValue) &&
               symbol(module, "xmlTextReaderConstNamespaceUri", f.textReaderConstNamespaceUri) &&
               symbol(module, "xmlTextReaderConstLocalName", f.textReaderConstLocalName);
    });
}

}  // namespace kn::xml
