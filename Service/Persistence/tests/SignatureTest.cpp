#include "TestIdentity.h"

#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Signature.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string SignBytes(DB_Certificate* certificate, const std::string& data)
{
    DB_Signature signature;
    signature.begin();
    signature.add(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string out;
    EXPECT_TRUE(signature.sign(certificate, out));
    return out;
}

bool VerifyBytes(DB_Certificate* certificate, const std::string& data, const std::string& signature)
{
    DB_Signature digest;
    digest.begin();
    digest.add(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return digest.verifySignature(certificate, signature);
}

class SignatureTest : public ::testing::Test
{
protected:
    TestAnchorScope anchor;
    const TestIdentity& id = TestIdentity::Get();
};

} // namespace

TEST_F(SignatureTest, signs_with_the_private_key_and_verifies_with_the_certificate_alone)
{
    std::unique_ptr<DB_Certificate> signer(DB::CreateCert(id.identityPem.c_str()));
    ASSERT_NE(signer, nullptr);
    const std::string signature = SignBytes(signer.get(), "some body bytes");
    EXPECT_EQ(signature.size(), 128u);

    std::unique_ptr<DB_Certificate> reader(DB::CreateCert(id.certificateOnlyPem.c_str()));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->privateKey(), nullptr);
    EXPECT_TRUE(VerifyBytes(reader.get(), "some body bytes", signature));
    std::string ignored;
    DB_Signature noKey;
    noKey.begin();
    EXPECT_FALSE(noKey.sign(reader.get(), ignored));
}

TEST_F(SignatureTest, one_changed_byte_or_a_signature_of_the_wrong_length_does_not_verify)
{
    std::unique_ptr<DB_Certificate> signer(DB::CreateCert(id.identityPem.c_str()));
    const std::string signature = SignBytes(signer.get(), "some body bytes");
    EXPECT_FALSE(VerifyBytes(signer.get(), "some body bytez", signature));
    EXPECT_FALSE(VerifyBytes(signer.get(), "some body bytes", signature.substr(1)));
    EXPECT_FALSE(VerifyBytes(signer.get(), "some body bytes", std::string()));
    EXPECT_FALSE(VerifyBytes(nullptr, "some body bytes", signature));
}

TEST_F(SignatureTest, reads_crlf_markers_as_line_breaks)
{
    const std::string marked = Replace(id.identityPem, "\n", "<crlf>");
    ASSERT_EQ(marked.find('\n'), std::string::npos);
    std::unique_ptr<DB_Certificate> plain(DB::CreateCert(id.identityPem.c_str()));
    std::unique_ptr<DB_Certificate> fromMarkers(DB::CreateCert(marked.c_str()));
    ASSERT_NE(fromMarkers, nullptr);
    EXPECT_EQ(fromMarkers->certificate(true), plain->certificate(true));
}

TEST_F(SignatureTest, exports_the_private_key_only_when_asked_and_then_first)
{
    std::unique_ptr<DB_Certificate> signer(DB::CreateCert(id.identityPem.c_str()));
    const std::string without = signer->certificate(false);
    const std::string with = signer->certificate(true);
    EXPECT_EQ(without.find("PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(without.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
    EXPECT_EQ(with.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EXPECT_NE(with.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
}

TEST_F(SignatureTest, refuses_a_certificate_that_does_not_chain_to_the_anchor)
{
    EXPECT_EQ(DB::CreateCert(id.strangerPem.c_str()), nullptr);
    DB_Certificate stranger(id.strangerPem);
    EXPECT_EQ(stranger.privateKey(), nullptr);
    EXPECT_EQ(stranger.publicKey(), nullptr);
    EXPECT_EQ(stranger.certificate(true), std::string());
    EXPECT_EQ(DB::CreateCert("no certificate here"), nullptr);
    DB::DeleteCert(nullptr);
}

TEST_F(SignatureTest, the_anchor_itself_is_a_certificate_with_a_public_key)
{
    DB_Certificate anchorCert(true);
    EXPECT_NE(anchorCert.publicKey(), nullptr);
    EXPECT_EQ(anchorCert.privateKey(), nullptr);
}

TEST_F(SignatureTest, a_digest_stream_signs_what_was_written_and_verifies_what_was_read)
{
    std::unique_ptr<DB_Certificate> signer(DB::CreateCert(id.identityPem.c_str()));
    DB_MemFile mem;
    std::string signature;
    {
        DB_DigestStream out(&mem);
        out.Write("abc", 3);
        ASSERT_TRUE(out.sign(signer.get(), signature));
    }
    DB_DigestStream in(&mem);
    char back[3];
    in.Read(back, 3);
    EXPECT_TRUE(in.verifySignature(signer.get(), signature));
}

TEST(DB_Certificate, the_built_in_anchor_refuses_a_test_identity)
{
    DB_Certificate::setTrustAnchor(std::string());
    DB_Certificate builtIn(true);
    ASSERT_NE(builtIn.publicKey(), nullptr);
    EXPECT_EQ(DB::CreateCert(TestIdentity::Get().identityPem.c_str()), nullptr)
        << "a test identity must not pass the built-in anchor";
}

TEST(DB_Certificate, follows_the_anchor_each_time_it_is_set)
{
    const std::string& identity = TestIdentity::Get().identityPem;
    DB_Certificate::setTrustAnchor(std::string());
    const std::string builtIn = DB_Certificate(true).certificate(false);
    for (int pass = 0; pass < 2; ++pass) {
        DB_Certificate::setTrustAnchor(TestIdentity::Get().anchorDer);
        std::unique_ptr<DB_Certificate> accepted(DB::CreateCert(identity.c_str()));
        ASSERT_NE(accepted, nullptr) << pass;
        EXPECT_NE(accepted->privateKey(), nullptr);
        EXPECT_NE(DB_Certificate(true).certificate(false), builtIn);
        DB_Certificate::setTrustAnchor(std::string());
        EXPECT_EQ(DB::CreateCert(identity.c_str()), nullptr) << pass;
        EXPECT_EQ(DB_Certificate(true).certificate(false), builtIn);
    }
}

TEST_F(SignatureTest, a_certificate_read_again_is_the_one_checked_before_while_the_anchor_stays)
{
    const std::shared_ptr<DB_Certificate> first = DB_Certificate::Read(id.certificateOnlyPem);
    ASSERT_NE(first->publicKey(), nullptr);
    EXPECT_EQ(DB_Certificate::Read(id.certificateOnlyPem), first);
    // Not kept: a text with a private key, and one that does not validate.
    EXPECT_NE(DB_Certificate::Read(id.identityPem), DB_Certificate::Read(id.identityPem));
    EXPECT_EQ(DB_Certificate::Read(id.strangerPem)->publicKey(), nullptr);
    DB_Certificate::setTrustAnchor(std::string());
    EXPECT_EQ(DB_Certificate::Read(id.certificateOnlyPem)->publicKey(), nullptr);
    DB_Certificate::setTrustAnchor(id.anchorDer);
    const std::shared_ptr<DB_Certificate> again = DB_Certificate::Read(id.certificateOnlyPem);
    EXPECT_NE(again->publicKey(), nullptr);
    EXPECT_EQ(again->certificate(false), first->certificate(false));
}
