#include "PersistenceTestSupport.h"
#include "TestIdentity.h"

#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// A drawing-like typed body that remembers whether anything was read into it.
struct TestDrawing : CPersistentObjBase
{
    int strokes = 0;
    bool touched = false;
    void Load(CPersistentStore& s) override
    {
        touched = true;
        s >> strokes;
    }
    void Store(CPersistentStore& s) const override { s << strokes; }
};
constexpr unsigned short kDrawingId = 910;

struct TestProject : CPersistentObjBase
{
    UT_String name;
    bool touched = false;
    void Load(CPersistentStore& s) override
    {
        touched = true;
        s >> name;
    }
    void Store(CPersistentStore& s) const override { s << name; }
};

} // namespace

CVN_REGISTER_STORED_CLASS(TestDrawing, "TestDrawing", kDrawingId)

namespace {

Bytes DrawingTag()
{
    return Bytes{kDrawingId & 0xFF, kDrawingId >> 8};
}

Bytes ReadAll(const QString& path)
{
    const QByteArray data = readFile(path);
    return Bytes(data.begin(), data.end());
}

void WriteAll(const QString& path, const Bytes& bytes)
{
    writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

Bytes Text(const char* text, bool withZero = true)
{
    Bytes b(text, text + std::strlen(text));
    if (withZero)
        b.push_back(0);
    return b;
}

Bytes Int32(std::int32_t v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A plain header of the given version text and type, with or without the flag byte.
Bytes PlainHeader(const char* version, std::int32_t type, bool flag = true)
{
    Bytes b = Text("QuorvaneTechnologiesInc ") + Text(version) + Int32(type);
    if (flag)
        b.push_back(1);
    return b;
}

Bytes StringBytes(const UT_String& s)
{
    Bytes b = Int32(static_cast<std::int32_t>(s.size()));
    for (char16_t u : s) {
        b.push_back(static_cast<std::uint8_t>(u & 0xFF));
        b.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return b;
}

class FileContainersTest : public ::testing::Test
{
protected:
    void SetUp() override { DB_FileIO::setCertificate(TestIdentity::Get().identityPem.c_str()); }
    void TearDown() override { DB_FileIO::setCertificate(nullptr); }

    PL_FileSpec Spec(const char* name) const { return PL_FileSpec(UT_String(temp.file(name))); }
    QString Path(const char* name) const { return temp.file(name); }

    TestAnchorScope anchor;
    CvnTestTemp temp;
    DB_FileIO io;
};

} // namespace

TEST_F(FileContainersTest, a_signed_project_has_the_container_header_certificate_plain_header_body_and_signature)
{
    TestProject project;
    project.name = UT_String("Walk");
    io.StoreFile(Spec("Walk.qvp"), &project, DB_FileIO::eAnimationSet, nullptr);

    const Bytes file = ReadAll(Path("Walk.qvp"));
    const std::string pem = TestIdentity::Get().certificateOnlyPem;
    const Bytes signedContent = PlainHeader("76", 0) + StringBytes(UT_String("Walk"));
    const Bytes expectedStart = Text("QuorvaneAnimationSignedFile ") + Text("100080") + Int32(0) + Bytes{1}
                                + Int32(static_cast<std::int32_t>(pem.size())) + Text(pem.c_str(), false)
                                + signedContent + Int32(128);
    ASSERT_EQ(file.size(), expectedStart.size() + 128);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(expectedStart.size())), expectedStart);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 29), Text("QuorvaneAnimationSignedFile "));

    TestProject back;
    io.LoadFile(Spec("Walk.qvp"), &back, DB_FileIO::eAnimationSet, nullptr);
    EXPECT_EQ(back.name, UT_String("Walk"));
}

TEST_F(FileContainersTest, a_tagged_drawing_round_trips_and_refuses_the_wrong_file_type)
{
    TestDrawing drawing;
    drawing.strokes = 12;
    io.StoreTaggedFile(Spec("d.qvd"), &drawing, DB_FileIO::eVectorDrawing, 4, nullptr, 76);
    const Bytes file = ReadAll(Path("d.qvd"));
    const Bytes body = PlainHeader("76", 1) + DrawingTag() + Int32(12);
    const std::size_t bodyAt = file.size() - 4 - 128 - body.size();
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(bodyAt), file.end() - 132), body);

    TestDrawing back;
    io.LoadTaggedFile(Spec("d.qvd"), &back, DB_FileIO::eVectorDrawing, nullptr);
    EXPECT_EQ(back.strokes, 12);

    TestDrawing asPage;
    EXPECT_EQ(MessageOf([&] { io.LoadTaggedFile(Spec("d.qvd"), &asPage, DB_FileIO::ePageDrawing, nullptr); }),
              "d.qvd is not a valid Celvane file.\n[E1021]");
}

TEST_F(FileContainersTest, refuses_an_altered_body_or_signature_before_reading_anything)
{
    TestDrawing drawing;
    drawing.strokes = 12;
    io.StoreTaggedFile(Spec("d.qvd"), &drawing, DB_FileIO::eVectorDrawing, 4, nullptr, 76);
    const Bytes good = ReadAll(Path("d.qvd"));
    struct Row
    {
        const char* name;
        std::size_t offsetFromEnd;
    };
    const Row rows[] = {{"last byte of the signature", 1},
                        {"first byte of the signature", 128},
                        {"a byte of the body", 132 + 2},
                        {"the signature length", 131}};
    for (const Row& row : rows) {
        Bytes bad = good;
        bad[bad.size() - row.offsetFromEnd] ^= 0x01;
        WriteAll(Path("bad.qvd"), bad);
        TestDrawing target;
        EXPECT_EQ(MessageOf([&] { io.LoadTaggedFile(Spec("bad.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr); }),
                  "bad.qvd is not a valid Celvane file.\n[E1021]")
            << row.name;
        EXPECT_FALSE(target.touched) << row.name << ": nothing is parsed before the signature is checked";
        EXPECT_EQ(
            MessageOf([&] { io.LoadSignedFile(Spec("bad.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr, true); }),
            "bad.qvd is not a valid Celvane file.\n[E1021]")
            << row.name;
    }
}

TEST_F(FileContainersTest, a_damaged_container_version_or_flag_byte_is_refused_before_the_body)
{
    TestDrawing drawing;
    drawing.strokes = 12;
    io.StoreTaggedFile(Spec("d.qvd"), &drawing, DB_FileIO::eVectorDrawing, 4, nullptr, 76);
    const Bytes good = ReadAll(Path("d.qvd"));
    // Magic with its zero (29 bytes), "100080" with its zero, the type, the flag.
    constexpr std::size_t kVersionAt = 29;
    constexpr std::size_t kFlagAt = 29 + 7 + 4;
    ASSERT_EQ(good[kFlagAt], 1);
    struct Row
    {
        const char* name;
        std::size_t at;
        std::uint8_t byte;
        const char* message;
    };
    const Row rows[] = {
        {"version text that is no number", kVersionAt + 5, 'x', "bad.qvd is not a valid Celvane file.\n[E1021]"},
        {"empty version text", kVersionAt, 0, "bad.qvd is not a valid Celvane file.\n[E1021]"},
        {"another container version", kVersionAt + 5, '1', "bad.qvd is not a supported version.\n[E1023]"},
        {"flag byte damaged", kFlagAt, 0x7F, "bad.qvd is not a valid Celvane file.\n[E1021]"},
        {"flag byte cleared", kFlagAt, 0, "bad.qvd is not a valid Celvane file.\n[E1021]"},
    };
    for (const Row& row : rows) {
        Bytes bad = good;
        bad[row.at] = row.byte;
        WriteAll(Path("bad.qvd"), bad);
        TestDrawing target;
        EXPECT_EQ(
            MessageOf([&] { io.LoadSignedFile(Spec("bad.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr, true); }),
            row.message)
            << row.name;
        EXPECT_EQ(MessageOf([&] { io.LoadTaggedFile(Spec("bad.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr); }),
                  "bad.qvd is not a valid Celvane file.\n[E1021]")
            << row.name;
        EXPECT_FALSE(target.touched) << row.name;
    }
}

TEST_F(FileContainersTest, refuses_a_file_signed_by_a_certificate_outside_the_trust_anchor)
{
    DB_Certificate::setTrustAnchor(std::string());
    // Under the built-in anchor the test identity is a stranger: nothing to sign with.
    DB_FileIO::setCertificate(TestIdentity::Get().identityPem.c_str());
    EXPECT_EQ(DB_FileIO::installedCertificate(), nullptr);
    DB_Certificate::setTrustAnchor(TestIdentity::Get().anchorDer);
    DB_FileIO::setCertificate(TestIdentity::Get().identityPem.c_str());
    TestProject project;
    io.StoreFile(Spec("p.qvp"), &project, DB_FileIO::eAnimationSet, nullptr);
    DB_Certificate::setTrustAnchor(std::string());
    TestProject back;
    EXPECT_EQ(MessageOf([&] { io.LoadFile(Spec("p.qvp"), &back, DB_FileIO::eAnimationSet, nullptr); }),
              "p.qvp is not a valid Celvane file.\n[E1021]");
    EXPECT_FALSE(back.touched);
}

TEST_F(FileContainersTest, gives_unknown_and_mismatched_type_ids_their_own_codes)
{
    // A correctly signed drawing file whose body holds a point instead.
    TestPoint point;
    io.StoreTaggedFile(Spec("p.qvd"), &point, DB_FileIO::eVectorDrawing, 4, nullptr, 76);
    TestDrawing target;
    EXPECT_EQ(MessageOf([&] { io.LoadSignedFile(Spec("p.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr, true); }),
              "Unexpected data found while reading Digest p.qvd.\n[E1025]");
    EXPECT_EQ(MessageOf([&] { io.LoadTaggedFile(Spec("p.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr); }),
              "p.qvd is not a valid Celvane file.\n[E1021]")
        << "every failure while reading a signed file reaches the caller as [E1021]";

    // A plain catalogue with an id nobody registered.
    WriteAll(Path("u.cat"), PlainHeader("76", 3) + Bytes{14, 0} + Bytes(10, 0));
    EXPECT_EQ(MessageOf([&] { delete io.LoadDynamicFile(Spec("u.cat"), DB_FileIO::eTemplateCatalog); }),
              "Unexpected data found while reading u.cat.\n[E1026]");
}

TEST_F(FileContainersTest, loads_older_plain_files_through_the_fallback)
{
    WriteAll(Path("old.qvp"), PlainHeader("75", 0) + StringBytes(UT_String("Old")));
    TestProject project;
    io.LoadFile(Spec("old.qvp"), &project, DB_FileIO::eAnimationSet, nullptr);
    EXPECT_EQ(project.name, UT_String("Old"));

    WriteAll(Path("new.qvp"), PlainHeader("76", 0) + StringBytes(UT_String("New")));
    TestProject refused;
    EXPECT_EQ(MessageOf([&] { io.LoadFile(Spec("new.qvp"), &refused, DB_FileIO::eAnimationSet, nullptr); }),
              "Unknown error [E2600] is not a valid Celvane file.\n[E1021]");
    EXPECT_FALSE(refused.touched);
}

TEST_F(FileContainersTest, accepts_only_the_listed_content_versions)
{
    struct Row
    {
        const char* version;
        bool accepted;
    };
    const Row rows[] = {{"30", true},  {"31", true}, {"50", false}, {"51", true},  {"62", true},
                        {"63", false}, {"64", true}, {"75", true},  {"77", false}, {"x", false}};
    for (const Row& row : rows) {
        const bool noFlag = std::string(row.version) == "30" || std::string(row.version) == "31";
        WriteAll(Path("v.qvp"), PlainHeader(row.version, 0, !noFlag) + StringBytes(UT_String("V")));
        TestProject project;
        const std::string message =
            MessageOf([&] { io.LoadFile(Spec("v.qvp"), &project, DB_FileIO::eAnimationSet, nullptr); });
        if (row.accepted) {
            EXPECT_EQ(message, "(no exception)") << row.version;
        } else {
            EXPECT_EQ(message, "v.qvp is not a supported version.\n[E1023]") << row.version;
        }
    }
}

TEST_F(FileContainersTest, reads_versions_30_and_31_without_a_flag_byte)
{
    // At version 31 the 8-bit name "Ab" follows the type directly.
    WriteAll(Path("v31.qvp"), PlainHeader("31", 0, false) + Int32(2) + Bytes{'A', 'b'});
    TestProject project;
    io.LoadFile(Spec("v31.qvp"), &project, DB_FileIO::eAnimationSet, nullptr);
    EXPECT_EQ(project.name, UT_String("Ab"));
}

TEST_F(FileContainersTest, a_missing_file_is_reported_as_read_only)
{
    TestProject project;
    EXPECT_EQ(MessageOf([&] { io.LoadFile(Spec("missing.qvp"), &project, DB_FileIO::eAnimationSet, nullptr); }),
              "missing.qvp is read-only.\n[E1024]");
    EXPECT_EQ(MessageOf([&] { delete io.LoadDynamicFile(Spec("missing.cat"), DB_FileIO::eTemplateCatalog); }),
              "missing.cat is not a valid Celvane file.\n[E1021]");
}

TEST_F(FileContainersTest, a_catalogue_is_written_with_the_plain_header_only_and_loads_at_version_76)
{
    TestDrawing root;
    root.strokes = 3;
    io.StoreDynamicFile(Spec("Local.cat"), &root, DB_FileIO::eTemplateCatalog);
    EXPECT_EQ(ReadAll(Path("Local.cat")), PlainHeader("76", 3) + DrawingTag() + Int32(3));
    std::unique_ptr<CPersistentObjBase> back(io.LoadDynamicFile(Spec("Local.cat"), DB_FileIO::eTemplateCatalog));
    auto* drawing = dynamic_cast<TestDrawing*>(back.get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->strokes, 3);
}

TEST_F(FileContainersTest, without_a_signing_certificate_storing_fails_and_leaves_the_partial_file)
{
    DB_FileIO::setCertificate(nullptr);
    TestProject project;
    const PL_FileSpec spec = Spec("p.qvp");
    EXPECT_EQ(MessageOf([&] { io.StoreFile(spec, &project, DB_FileIO::eAnimationSet, nullptr); }),
              "\nUnable to save the file: " + spec.GetFilePath().utf8()
                  + ".\nYou might not have permission to save in this location.[E1264]");
    const Bytes file = ReadAll(Path("p.qvp"));
    const Bytes start = Text("QuorvaneAnimationSignedFile ") + Text("100080") + Int32(0) + Bytes{1} + Int32(0);
    ASSERT_GE(file.size(), start.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(start.size())), start)
        << "the certificate field is written empty";
}

TEST_F(FileContainersTest, a_file_that_cannot_be_created_fails_with_its_full_path)
{
    TestProject project;
    const PL_FileSpec spec(UT_String(temp.file("no-such-folder/p.qvp")));
    EXPECT_EQ(MessageOf([&] { io.StoreFile(spec, &project, DB_FileIO::eAnimationSet, nullptr); }),
              "\nUnable to save the file: " + spec.GetFilePath().utf8()
                  + ".\nYou might not have permission to save in this location.[E1264]");
}

TEST_F(FileContainersTest, every_truncation_of_a_signed_drawing_fails_cleanly_without_touching_the_target)
{
    TestDrawing drawing;
    drawing.strokes = 5;
    io.StoreTaggedFile(Spec("d.qvd"), &drawing, DB_FileIO::eVectorDrawing, 4, nullptr, 76);
    const Bytes signedFile = ReadAll(Path("d.qvd"));
    for (std::size_t length = 0; length < signedFile.size(); ++length) {
        WriteAll(Path("t.qvd"), Bytes(signedFile.begin(), signedFile.begin() + static_cast<long>(length)));
        TestDrawing target;
        EXPECT_THROW(io.LoadTaggedFile(Spec("t.qvd"), &target, DB_FileIO::eVectorDrawing, nullptr), DB_Exception)
            << length;
        EXPECT_FALSE(target.touched) << length;
    }
}

TEST_F(FileContainersTest, every_truncation_of_a_plain_project_or_catalogue_fails_cleanly)
{
    const Bytes plainFile = PlainHeader("75", 0) + StringBytes(UT_String("Plain project"));
    for (std::size_t length = 0; length < plainFile.size(); ++length) {
        WriteAll(Path("t.qvp"), Bytes(plainFile.begin(), plainFile.begin() + static_cast<long>(length)));
        TestProject target;
        EXPECT_THROW(io.LoadFile(Spec("t.qvp"), &target, DB_FileIO::eAnimationSet, nullptr), DB_Exception) << length;
    }
    const Bytes catalogue = PlainHeader("76", 3) + DrawingTag() + Int32(3);
    for (std::size_t length = 0; length < catalogue.size(); ++length) {
        WriteAll(Path("t.cat"), Bytes(catalogue.begin(), catalogue.begin() + static_cast<long>(length)));
        EXPECT_THROW(delete io.LoadDynamicFile(Spec("t.cat"), DB_FileIO::eTemplateCatalog), DB_Exception) << length;
    }
}

TEST_F(FileContainersTest, the_installed_identity_exports_its_key_only_when_asked)
{
    EXPECT_EQ(DB_FileIO::certificate(false), TestIdentity::Get().certificateOnlyPem);
    EXPECT_EQ(DB_FileIO::certificate(true).rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    DB_FileIO::setCertificate("not a certificate");
    EXPECT_EQ(DB_FileIO::certificate(false), std::string());
}

TEST(DB_FileIO, decodes_the_identity_two_digits_a_byte_in_either_case)
{
    EXPECT_EQ(DB_FileIO::decodeIdentity("41aB4"), std::string("A\xAB"));
    EXPECT_EQ(DB_FileIO::decodeIdentity(""), std::string());
}

TEST(DB_FileIO, the_shipped_default_identity_validates_against_the_built_in_anchor)
{
    DB_Certificate::setTrustAnchor(std::string());
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    const std::string identity = DB_FileIO::demoCertificate();
    ASSERT_FALSE(identity.empty());
    EXPECT_NE(identity.find("<crlf>"), std::string::npos);
    std::unique_ptr<DB_Certificate> certificate(DB::CreateCert(identity.c_str()));
    ASSERT_NE(certificate, nullptr);
    EXPECT_NE(certificate->privateKey(), nullptr);
    DB_FileIO::setIdentityFile(UT_String());
}

// The look at a file a project opens with: whether it reads as a drawing,
// without parsing it. Each row changes a signed drawing of 40 strokes.
TEST_F(FileContainersTest, a_drawing_file_is_intact_only_when_its_header_and_signature_hold)
{
    TestDrawing drawing;
    drawing.strokes = 40;
    io.StoreTaggedFile(Spec("good.qvd"), &drawing, DB_FileIO::eVectorDrawing, 4, nullptr, 76);
    const Bytes good = ReadAll(Path("good.qvd"));
    ASSERT_GT(good.size(), 200u);
    struct Case
    {
        const char* name;
        std::function<Bytes(Bytes)> change;
        bool intact;
    };
    const Case cases[] = {
        {"as written", [](Bytes b) { return b; }, true},
        {"16 bytes flipped in the body",
         [](Bytes b) {
             for (std::size_t i = b.size() / 2; i < b.size() / 2 + 16; ++i)
                 b[i] ^= 0xFF;
             return b;
         },
         false},
        {"cut short", [](Bytes b) { return Bytes(b.begin(), b.begin() + long(b.size() * 2 / 3)); }, false},
        {"empty", [](Bytes) { return Bytes(); }, false},
        {"the magic damaged", [](Bytes b) { b[3] ^= 0x20; return b; }, false},
        {"an older plain drawing", [](Bytes) { return PlainHeader("76", 1) + DrawingTag() + Int32(3); }, true},
        {"a plain file of another type", [](Bytes) { return PlainHeader("76", 3) + DrawingTag() + Int32(3); }, false},
    };
    for (const Case& c : cases) {
        WriteAll(Path("d.qvd"), c.change(good));
        const Bytes before = ReadAll(Path("d.qvd"));
        EXPECT_EQ(io.IsIntact(Spec("d.qvd"), DB_FileIO::eVectorDrawing), c.intact) << c.name;
        EXPECT_EQ(ReadAll(Path("d.qvd")), before) << c.name << ": only read";
    }
    EXPECT_FALSE(io.IsIntact(Spec("none.qvd"), DB_FileIO::eVectorDrawing)) << "a missing file";
}

// /dev/full refuses every write with "no space left": the message names
// the file and says the disk is full.
TEST_F(FileContainersTest, a_write_on_a_full_disk_names_the_file_and_the_cause)
{
    TestProject project;
    project.name = UT_String(std::string(100000, 'x').c_str());
    const PL_FileSpec full(UT_String("/dev/full"));
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(MessageOf([&] { io.StoreFile(full, &project, DB_FileIO::eAnimationSet, nullptr); }),
              "Unable to write to file /dev/full: the disk is full.");
}
