#pragma once
// libxml2, loaded with dlopen when a property list or a word-processing document is first read:
// it and the compression library it brings are not loaded and relocated at every start of every
// program. Only its headers are used at build time.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

namespace kn::xml {

struct Library {
    decltype(&::xmlReadMemory) readMemory = nullptr;
    decltype(&::xmlDocGetRootElement) docGetRootElement = nullptr;
    decltype(&::xmlFreeDoc) freeDoc = nullptr;
    decltype(&::xmlReaderForMemory) readerForMemory = nullptr;
    decltype(&::xmlFreeTextReader) freeTextReader = nullptr;
    decltype(&::xmlTextReaderRead) textReaderRead = nullptr;
    decltype(&::xmlTextReaderNodeType) textReaderNodeType = nullptr;
    decltype(&::xmlTextReaderIsEmptyElement) textReaderIsEmptyElement = nullptr;
    decltype(&::xmlTextReaderConstValue) textReaderConstValue = nullptr;
    decltype(&::xmlTextReaderConstNamespaceUri) textReaderConstNamespaceUri = nullptr;
    decltype(&::xmlTextReaderConstLocalName) textReaderConstLocalName = nullptr;
};

// The library, loaded once for the process; nullptr when it cannot be loaded.
const Library* library();

}  // namespace kn::xml
