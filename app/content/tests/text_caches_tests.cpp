/*
 * Exercises the two text stores and the extraction beneath them on real files in temporary
 * folders. CountingCache ties a cache to a missing-file store of its own and counts extractor
 * calls, so a test tells a hit from a new extraction by whether the count moved. The cache tests
 * alter, replace or delete a file between lookups and then check text, count and byte total. The
 * extraction tests call extractDocumentText directly, and two of them send the console to a file
 * to check what it prints.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "app/content/document_content.hpp"
#include "app/content/text_caches.hpp"
#include "app/foundation/console.hpp"
#include "tests/support/test_support.hpp"

using namespace kn::content;
using kn::test::TemporaryFolder;
using kn::test::writeFile;

namespace {

// The cache holds a pointer to missing and a lambda holding this, so the object must stay where it
// was built. missing is declared before cache, so it is built first and destroyed last.
struct CountingCache {
    int extractions = 0;
    MissingFileTextStore missing;
    TextFileCache cache;

    // The limits apply to the cache alone; the missing-file store keeps its own defaults.
    explicit CountingCache(int64_t maxEntries = 64, int64_t maxBytes = 32 * 1048576)
        : cache(
              [this](const kn::url::Url& url) {
                  // Counted before the attempt, so a failed extraction counts as well.
                  ++extractions;
                  return extractDocumentText(url);
              },
              &missing, maxEntries, maxBytes) {}
};

// Turns a null text into nullopt and copies the rest, so that expectations compare contents rather
// than pointers.
std::optional<std::string> value(const SharedText& text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

void setModificationTime(const std::filesystem::path& path, std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(path, time);
}

}  // namespace

TEST(TextFileCache, OneEntryPerFileWhateverTheSpelling) {
    TemporaryFolder folder;
    // The folder has to exist for the path through sub/.. to lead to the file on disk.
    std::filesystem::create_directory(folder / "sub");
    writeFile(folder / "a.txt", "alpha");
    CountingCache c;
    EXPECT_EQ(value(c.cache.text(folder / "a.txt")), "alpha");
    EXPECT_EQ(value(c.cache.text(folder.path() / "sub" / ".." / "a.txt")), "alpha");
    EXPECT_EQ(value(c.cache.text(folder.path() / "./a.txt")), "alpha");
    // The first spelling extracts; the other two must reach the same key and hit.
    EXPECT_EQ(c.extractions, 1);
    EXPECT_EQ(c.cache.entryCount(), 1u);
}

TEST(TextFileCache, StampChangesExtractAgain) {
    TemporaryFolder folder;
    const auto file = folder / "a.txt";
    writeFile(file, "one");
    CountingCache c;
    c.cache.text(file);
    // Read back from the file, so the five seconds are added to the very time the first lookup
    // stamped.
    const auto time = std::filesystem::last_write_time(file);
    // Same size and contents, another modification time.
    setModificationTime(file, time + std::chrono::seconds(5));
    EXPECT_EQ(value(c.cache.text(file)), "one");
    EXPECT_EQ(c.extractions, 2);
    // Another file of the same size and time in its place: another inode.
    writeFile(folder / "b.txt", "two");
    setModificationTime(folder / "b.txt", time + std::chrono::seconds(5));
    // Renaming brings b.txt's inode to the old path, where rewriting the file in place would keep
    // the inode. Both texts are three bytes long.
    std::filesystem::rename(folder / "b.txt", file);
    EXPECT_EQ(value(c.cache.text(file)), "two");
    EXPECT_EQ(c.extractions, 3);
    // A second lookup shows that the new stamp was kept with the new text: the count stays at 3.
    EXPECT_EQ(value(c.cache.text(file)), "two");
    EXPECT_EQ(c.extractions, 3);
}

TEST(TextFileCache, RtfdIsStampedByItsTextFile) {
    TemporaryFolder folder;
    const auto rtfd = folder / "d.rtfd";
    std::filesystem::create_directory(rtfd);
    writeFile(rtfd / "TXT.rtf", R"({\rtf1 first})");
    CountingCache c;
    EXPECT_EQ(value(c.cache.text(rtfd)), "first");
    // Saved here and put back after the edit, so the folder's own time cannot be what reveals the
    // change.
    const auto folderTime = std::filesystem::last_write_time(rtfd);
    {
        // The block closes the stream, which flushes the new text before the lookup. Truncating
        // edits the file in place, and the longer text changes its size even if both writes get
        // the same time.
        std::ofstream out(rtfd / "TXT.rtf", std::ios::trunc);
        out << R"({\rtf1 second, longer})";
    }
    setModificationTime(rtfd, folderTime);
    EXPECT_EQ(value(c.cache.text(rtfd)), "second, longer");
}

TEST(TextFileCache, EvictsTheLeastRecentlyUsed) {
    TemporaryFolder folder;
    for (int i = 1; i <= 65; ++i) writeFile(folder / ("f" + std::to_string(i) + ".txt"), std::to_string(i));
    CountingCache c;
    for (int i = 1; i <= 64; ++i) c.cache.text(folder / ("f" + std::to_string(i) + ".txt"));
    c.cache.text(folder / "f1.txt");  // a hit: now the most recently used
    // The 65th entry passes the limit of 64. Since f1 was just used again, f2 is now the oldest
    // and has to go.
    c.cache.text(folder / "f65.txt");
    EXPECT_EQ(c.cache.entryCount(), 64u);
    const int before = c.extractions;
    c.cache.text(folder / "f1.txt");
    EXPECT_EQ(c.extractions, before);
    // f2 was evicted, so this lookup extracts again, while the one for f1 above did not.
    c.cache.text(folder / "f2.txt");
    EXPECT_EQ(c.extractions, before + 1);
}

TEST(TextFileCache, OversizedTextStaysAloneUntilTheNextInsertion) {
    TemporaryFolder folder;
    writeFile(folder / "big.txt", std::string(100, 'x'));
    writeFile(folder / "small.txt", "s");
    // Room for 64 entries but only 50 bytes, so the byte limit is the one that acts. The 100 bytes
    // of big.txt exceed it, yet a sole entry is kept.
    CountingCache c(64, 50);
    c.cache.text(folder / "big.txt");
    EXPECT_EQ(c.cache.entryCount(), 1u);
    EXPECT_EQ(c.cache.totalBytes(), 100);
    // Now 101 bytes are held; dropping the older big.txt leaves 1 byte, which is within the limit.
    c.cache.text(folder / "small.txt");
    EXPECT_EQ(c.cache.entryCount(), 1u);
    EXPECT_EQ(c.cache.totalBytes(), 1);
}

TEST(TextFileCache, DeletedFileFallsBackToTheMissingFileStore) {
    TemporaryFolder folder;
    const auto file = folder / "a.txt";
    writeFile(file, "kept");
    CountingCache c;
    c.cache.text(file);
    std::filesystem::remove(file);
    // The stamp is now unset and differs from the kept one, so the extractor runs, fails, and a
    // null text is cached.
    EXPECT_EQ(value(c.cache.text(file)), std::nullopt);
    EXPECT_EQ(value(c.missing.text(file)), "kept");
    // A file that stays missing is tried once.
    EXPECT_EQ(value(c.cache.text(file)), std::nullopt);
    // One good read and one failed one. The last lookup hits because two unset stamps compare
    // equal.
    EXPECT_EQ(c.extractions, 2);
}

TEST(TextFileCache, FailedExtractionIsCachedAndKeepsTheLastGoodText) {
    TemporaryFolder folder;
    const auto file = folder / "a.txt";
    writeFile(file, "good");
    CountingCache c;
    c.cache.text(file);
    // The length is given because the text contains a NUL, at which a plain literal would end.
    // Growing from 4 to 9 bytes changes the stamp whatever the file's time.
    writeFile(file, std::string("bad\0bytes", 9));
    kn::console::setOutput(stderr);
    EXPECT_EQ(value(c.cache.text(file)), std::nullopt);
    EXPECT_EQ(value(c.cache.text(file)), std::nullopt);
    EXPECT_EQ(c.extractions, 2);
    // The failed entry weighs nothing, and the 4 bytes of the good text left the total with the
    // entry it replaced.
    EXPECT_EQ(c.cache.totalBytes(), 0);
    EXPECT_EQ(value(c.missing.text(file)), "good");
    kn::console::setOutput(nullptr);
}

TEST(MissingFileTextStore, LimitsAndRecency) {
    MissingFileTextStore store;
    for (int i = 1; i <= 32; ++i) store.store("t" + std::to_string(i), "/f" + std::to_string(i));
    EXPECT_EQ(value(store.text("/f1")), "t1");  // now the most recently used
    // The 33rd text passes the default limit of 32 and pushes out f2, the oldest once f1 has been
    // read.
    store.store("t33", "/f33");
    EXPECT_EQ(store.entryCount(), 32u);
    EXPECT_EQ(value(store.text("/f1")), "t1");
    EXPECT_EQ(value(store.text("/f2")), std::nullopt);
    store.store("longer", "/f1");
    EXPECT_EQ(value(store.text("/f1")), "longer");
    const auto bytes = store.totalBytes();
    store.remove("/nothing");
    EXPECT_EQ(store.totalBytes(), bytes);
    store.remove("/f1");
    // "longer" has 6 bytes. Had replacing "t1" left its 2 bytes in the total, the texts still held
    // would no longer add up to it.
    EXPECT_EQ(store.totalBytes(), bytes - 6);
    EXPECT_EQ(value(store.text("/f1")), std::nullopt);
}

TEST(ExtractDocumentText, ReadersAndConsoleLines) {
    TemporaryFolder folder;
    writeFile(folder / "a.txt", "Line 1\nLine 2\n");
    // Byte e9 is é in the ANSI code page, expected below as the UTF-8 bytes C3 A9.
    writeFile(folder / "b.rtf", R"({\rtf1\ansi Caf\'e9})");
    writeFile(folder / "c.html", "<p>Hi</p>");
    writeFile(folder / "d.docx", std::string("no zip\0here", 11));
    EXPECT_EQ(extractDocumentText(folder / "a.txt"), "Line 1\nLine 2\n");
    EXPECT_EQ(extractDocumentText(folder / "b.rtf"), "Caf\xC3\xA9");
    EXPECT_EQ(extractDocumentText(folder / "c.html"), "<p>Hi</p>");
    EXPECT_EQ(extractDocumentText(folder / "missing.txt"), std::nullopt);

    const auto log = folder / "console.txt";
    std::FILE* out = std::fopen(log.c_str(), "w");
    kn::console::setOutput(out);
    EXPECT_EQ(extractDocumentText(folder / "d.docx"), std::nullopt);
    // The log compared below holds a single message, the one for d.docx, so a missing file must
    // print nothing.
    EXPECT_EQ(extractDocumentText(folder / "missing.docx"), std::nullopt);
    // The console lets go of the file before it is closed, and closing flushes it for the read
    // that follows.
    kn::console::setOutput(nullptr);
    std::fclose(out);
    // The literal is split before d.docx because the hex escape would otherwise take in the d as a
    // further digit.
    EXPECT_EQ(kn::test::readFile(log),
              "Issue creating a plain text version of a org.openxmlformats.wordprocessingml.document document.\n\tThe "
              "file \xE2\x80\x9C" "d.docx\xE2\x80\x9D couldn\xE2\x80\x99t be opened.\n");
}

TEST(ExtractDocumentText, RichDocumentsTheReaderRefusesGiveNoText) {
    TemporaryFolder folder;
    // Markup nested past the reader's limit, the first bytes of a zip archive, a .doc of plain words.
    writeFile(folder / "deep.rtf", "{\\rtf1" + std::string(600, '{') + "Hello" + std::string(600, '}') + "}");
    writeFile(folder / "short.docx", "PK\x03\x04");
    writeFile(folder / "text.doc", "plain words in a .doc");
    // deep.rtf has 601 opening and 601 closing braces, so its depth, not unbalanced markup, is
    // what gets it refused.
    for (const char* name : {"deep.rtf", "short.docx", "text.doc"}) {
        EXPECT_EQ(extractDocumentText(folder / name), std::nullopt) << name;
    }
}

TEST(ExtractDocumentText, OnlyDocumentsByNameOutsideHiddenFoldersAreRead) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / ".ssh");
    std::filesystem::create_directories(folder / "notes");
    // The name is that of an ordinary text document, so only the hidden folder can be the reason
    // for refusal.
    writeFile(folder / ".ssh" / "id_rsa.txt", "SECRET");
    writeFile(folder / ".ssh" / "id_rsa", "SECRET");
    writeFile(folder / ".hidden.txt", "SECRET");
    writeFile(folder / "hostname", "SECRET");
    writeFile(folder / "notes" / "key.pem", "SECRET");
    writeFile(folder / "notes" / "fine.txt", "fine");
    // Both links have visible names in a visible folder; what counts is where they lead, for a
    // linked file and for a linked folder alike.
    std::filesystem::create_symlink(folder / ".ssh" / "id_rsa.txt", folder / "notes" / "link.txt");
    std::filesystem::create_symlink(folder / ".ssh", folder / "notes" / "keys");
    const auto log = folder / "console.txt";
    std::FILE* out = std::fopen(log.c_str(), "w");
    kn::console::setOutput(out);
    for (const auto& path : {folder / ".ssh" / "id_rsa.txt", folder / ".ssh" / "id_rsa", folder / ".hidden.txt",
                             folder / "hostname", folder / "notes" / "key.pem", folder / "notes" / "link.txt",
                             folder / "notes" / "keys" / "id_rsa.txt", folder / "notes" / ".." / ".ssh" / "id_rsa.txt"}) {
        EXPECT_EQ(extractDocumentText(path), std::nullopt) << path;
    }
    kn::console::setOutput(nullptr);
    std::fclose(out);
    // Lies beside the two links and is read, so the refusals do not come from the notes folder
    // itself.
    EXPECT_EQ(extractDocumentText(folder / "notes" / "fine.txt"), "fine");
    const std::string console = kn::test::readFile(log);
    EXPECT_NE(console.find("Issue getting public.plain-text Document content.\n\tThe file \xE2\x80\x9C" ".hidden.txt"
                           "\xE2\x80\x9D couldn\xE2\x80\x99t be opened. It is hidden or in a hidden folder."),
              std::string::npos)
        << console;
    // Every refused file holds this word, so one search shows that no message quotes their
    // contents.
    EXPECT_EQ(console.find("SECRET"), std::string::npos);
}
