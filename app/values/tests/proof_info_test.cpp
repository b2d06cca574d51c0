/*
 * Checks a proof's information block, the shared version box, the readers of the coders' user
 * info, and the stored form of linked files. Paths under the home folder are stored with a tilde,
 * so the tests that depend on it set HOME for a scope and give the same result on any machine.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/linked_file.hpp"
#include "app/values/proof_version.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

ProofInfo decodeInfo(const std::string& json) { return sharedJSONDecoder().decode<ProofInfo>(json); }

TEST(ProofInfo, ExportedFilesSetTheVersionWhenOpened) {
    // Must be in place before decoding: the tilde is expanded while reading and put back while
    // writing, both from the current HOME.
    test::ScopedEnvironment home("HOME", "/home/bob");
    const ProofInfo info = decodeInfo(R"({"version": "5.2", "lastExportedFiles": ["~/Proofs/A.pdf", "/tmp/B.pdf"]})");
    EXPECT_EQ(info.version, (VersionNumber{5, 2, 0}));
    // The list has entries, so the version read is also kept as the version when opened. The
    // encoded text below has no key for it.
    EXPECT_EQ(info.versionWhenOpened, info.version);
    ASSERT_TRUE(info.lastExportedFiles);
    EXPECT_EQ(*info.lastExportedFiles, (std::vector<url::Url>{"/home/bob/Proofs/A.pdf", "/tmp/B.pdf"}));
    EXPECT_FALSE(info.newFile);
    EXPECT_EQ(sharedJSONEncoder().encode(info), R"({"version":"5.2","lastExportedFiles":["~/Proofs/A.pdf","/tmp/B.pdf"]})");
    EXPECT_EQ(info.debugDescription(),
              "Version: 5.2\nVersion When Opened: 5.2\nNew File: nil\nlastExportedFiles: \n\t~/Proofs/A.pdf\n\t/tmp/B.pdf");
}

TEST(ProofInfo, EmptyOrMissingExportedFilesLeaveBothUnset) {
    // The version may be a number or an object as well as a text; both forms here give 4.1.0 and
    // are written back as "4.1". An empty list reads like an absent one, so the key disappears on
    // writing.
    for (const char* json : {R"({"version": 4.1, "lastExportedFiles": []})", R"({"version": {"major": 4, "minor": 1}})"}) {
        const ProofInfo info = decodeInfo(json);
        EXPECT_EQ(info.version, (VersionNumber{4, 1, 0})) << json;
        EXPECT_FALSE(info.lastExportedFiles) << json;
        EXPECT_FALSE(info.versionWhenOpened) << json;
        EXPECT_EQ(sharedJSONEncoder().encode(info), R"({"version":"4.1"})");
    }
    ProofInfo info = ProofInfo::newProof();
    EXPECT_EQ(info.debugDescription(), "Version: 5.3.1\nVersion When Opened: nil\nNew File: true\nlastExportedFiles: None");
    // An empty list set in memory is still written as [], although reading that text would leave
    // the field unset.
    info.lastExportedFiles = std::vector<url::Url>{};
    EXPECT_EQ(sharedJSONEncoder().encode(info), R"({"version":"5.3.1","lastExportedFiles":[]})");
}

TEST(ProofInfo, FailsWithoutAVersionOrWithExportedFilesOfAnotherKind) {
    // In turn: no version, a version that is not a number, a single text in place of the list, and
    // a list with an entry that is not a text.
    for (const char* json : {R"({})", R"({"version": "x"})", R"({"version": "5", "lastExportedFiles": "/a.pdf"})",
                             R"({"version": "5", "lastExportedFiles": [1]})"}) {
        EXPECT_THROW(decodeInfo(json), DecodingError) << json;
    }
}

TEST(ProofVersion, NestedDecodersShareTheBox) {
    struct Inner {
        std::optional<VersionNumber> seen;
        static Inner decode(const Decoder& decoder) {
            // A decoder without a box gives an unset version instead of failing.
            auto box = coding_user_info::proofFileFormatVersion(decoder.userInfo());
            return Inner{box ? box->version : std::nullopt};
        }
    };
    struct Outer {
        std::vector<Inner> inner;
        static Outer decode(const Decoder& decoder) {
            auto info = decoder.decode<ProofInfo>("info");
            // This must come before "sections" is decoded; in the other order each Inner would
            // find the box still unset. The box is used without a check, so the test has to put
            // one into userInfo first.
            coding_user_info::proofFileFormatVersion(decoder.userInfo())->version = info.version;
            return Outer{decoder.decode<std::vector<Inner>>("sections")};
        }
    };
    // The test keeps its own pointer to the box, so it can see after decoding what Outer stored
    // there.
    auto box = std::make_shared<ProofVersion>();
    EXPECT_EQ(box->debugDescription(), "Proof Version ?");
    JSONDecoder decoder;
    decoder.userInfo[coding_user_info::proofFileFormatVersionKey] = box;
    const auto outer = decoder.decode<Outer>(R"({"info": {"version": "4.0"}, "sections": [{}, {}]})");
    // Stops the test here on a wrong count, since the next line indexes the second element.
    ASSERT_EQ(outer.inner.size(), 2u);
    EXPECT_EQ(outer.inner[1].seen, (VersionNumber{4, 0, 0}));
    EXPECT_EQ(box->debugDescription(), "Proof Version 4.0");
}

TEST(CodingUserInfo, ReadersFallBackForMissingOrForeignValues) {
    UserInfo info;
    EXPECT_FALSE(coding_user_info::encodeForProofGen(info));
    EXPECT_TRUE(coding_user_info::fallbackToUserDefault(info));
    EXPECT_FALSE(coding_user_info::preferEncodingAsArray(info));
    EXPECT_FALSE(coding_user_info::proofFileFormatVersion(info));
    info[coding_user_info::encodeForProofGenKey] = std::string("yes");
    // If the reader converted numbers, 0 would turn the fallback off. It stays on, so a value of
    // another type counts as missing. The same holds for the text "yes" and for a bare version in
    // place of the box.
    info[coding_user_info::fallbackToUserDefaultKey] = 0;
    info[coding_user_info::proofFileFormatVersionKey] = VersionNumber{5, 0, 0};
    EXPECT_FALSE(coding_user_info::encodeForProofGen(info));
    EXPECT_TRUE(coding_user_info::fallbackToUserDefault(info));
    EXPECT_FALSE(coding_user_info::proofFileFormatVersion(info));
    // Real booleans, each the opposite of its reader's default, so a reader that ignored the
    // stored value would fail.
    info[coding_user_info::encodeForProofGenKey] = true;
    info[coding_user_info::fallbackToUserDefaultKey] = false;
    info[coding_user_info::preferEncodingAsArrayKey] = true;
    EXPECT_TRUE(coding_user_info::encodeForProofGen(info));
    EXPECT_FALSE(coding_user_info::fallbackToUserDefault(info));
    EXPECT_TRUE(coding_user_info::preferEncodingAsArray(info));
}

TEST(LinkedFile, StoresThePathWithTheHomeFolderAsTilde) {
    const std::string current = std::filesystem::current_path().string();
    url::Url written;
    {
        test::ScopedEnvironment home("HOME", "/home/bob");
        const LinkedFile file{"/home/bob/Documents/sample.txt"};
        EXPECT_EQ(sharedJSONEncoder().encode(file), R"("~/Documents/sample.txt")");
        EXPECT_EQ(file.description(), "~/Documents/sample.txt");
    }
    // The first scope has ended, so the text written under one home folder is now read under
    // another and must lead to the new one.
    test::ScopedEnvironment home("HOME", "/home/alice");
    struct Case {
        const char* json;
        std::string path;
    };
    // A lone tilde is the home folder itself. File URLs have their percent escapes decoded, so %20
    // becomes a space, and a relative one is resolved against the current folder.
    const Case cases[] = {
        {R"("~/Documents/sample.txt")", "/home/alice/Documents/sample.txt"},
        {R"("~")", "/home/alice"},
        {R"("/srv/fonts/A.otf")", "/srv/fonts/A.otf"},
        {R"("file:///tmp/a%20b.png")", "/tmp/a b.png"},
        {R"("file:relative.png")", current + "/relative.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sharedJSONDecoder().decode<LinkedFile>(c.json).url, url::Url(c.path)) << c.json;
    }
    EXPECT_THROW(sharedJSONDecoder().decode<LinkedFile>("12"), DecodingError);
    // A file URL that names a host is refused, not read as a local path.
    EXPECT_THROW(sharedJSONDecoder().decode<LinkedFile>(R"("file://server/share/a.png")"), DecodingError);
    const LinkedFile a{"/x/a.png"}, b{"/x/a.png"};
    EXPECT_EQ(a, b);
    // Equal links must hash alike, or unordered containers would store duplicates.
    EXPECT_EQ(std::hash<LinkedFile>{}(a), std::hash<LinkedFile>{}(b));
    std::optional<LinkedFile> optional;
    EXPECT_FALSE(linked_file::url(optional));
    // Setting a URL on an empty optional creates the link; setting none clears it again.
    linked_file::setUrl(optional, url::Url("/x/b.png"));
    EXPECT_EQ(linked_file::url(optional), url::Url("/x/b.png"));
    linked_file::setUrl(optional, std::nullopt);
    EXPECT_FALSE(optional);
}

}  // namespace
}  // namespace kn
