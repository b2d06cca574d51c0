#pragma once
// Reading texts from a font's 'name' table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kn::name_table {

// The text (UTF-8) of one name of a 'name' table, from the record that ranks first: Windows
// English (United States), then any other Windows English, then Macintosh English, then the first
// record in the table of any other language. Only records whose text can be decoded take part:
// Unicode and Windows records (UTF-16) and Macintosh Roman records. Records are ranked whatever
// order the table lists them in. Absent when no record of the ID can be read; bounds are checked.
std::optional<std::string> englishFirst(const uint8_t* table, size_t length, unsigned nameID);

}  // namespace kn::name_table
