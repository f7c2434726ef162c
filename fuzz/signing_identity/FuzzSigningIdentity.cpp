// The signing identity file an installation setting may name: hexadecimal
// digits of a PEM key and certificate, decoded and installed as the program
// does at start-up. First input byte even: the rest is the file; odd: the
// rest is the PEM text, written as the file's digits.

#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_FileIO.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>

#include <string>

namespace {

std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const std::string path = [] {
        CvnFuzz::EnsureApplication();
        const std::string file = CvnFuzz::Scratch() + "/identity.hex";
        DB_FileIO::setIdentityFile(UT_String::FromUTF8(file));
        return file;
    }();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    CvnFuzz::WriteFile(path, data[0] % 2 ? Hex(rest) : rest);
    // Setting the file again drops the text decoded from the last one.
    DB_FileIO::setIdentityFile(UT_String::FromUTF8(path));
    const std::string text = DB_FileIO::demoCertificate();
    DB_FileIO::setCertificate(text.c_str());
    if (DB_FileIO::installedCertificate()) {
        if (DB_FileIO::certificate(false).empty())
            CvnFuzz::Fail("an installed identity has no certificate text");
        DB_FileIO::certificate(true);
    }
    DB_FileIO::setCertificate(nullptr);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    const std::string shipped = CvnFuzz::ReadFile(std::string(CVN_SOURCE_ROOT) + "/Resources/signing/default_identity.hex");
    if (shipped.empty())
        CvnFuzz::Fail("the shipped identity could not be read");
    CvnFuzz::WriteFile(dir + "/shipped", std::string(1, '\0') + shipped);
    CvnFuzz::WriteFile(dir + "/shipped-upper-case", std::string(1, '\0') + QByteArray::fromStdString(shipped).toUpper().toStdString());
    const std::string pem = DB_FileIO::decodeIdentity(shipped);
    CvnFuzz::WriteFile(dir + "/shipped-as-pem", std::string(1, '\1') + pem);
    CvnFuzz::WriteFile(dir + "/key-alone", std::string(1, '\1') + pem.substr(0, pem.find("-----BEGIN CERTIFICATE")));
    return 0;
}
