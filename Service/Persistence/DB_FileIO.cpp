#include "Service/Persistence/DB_FileIO.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Persistence/DB_Signature.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

const char kPlainMagic[] = "QuorvaneTechnologiesInc ";
const char kSignedMagic[] = "QuorvaneAnimationSignedFile ";
// Longer than either magic with its zero byte, and than any version text.
constexpr unsigned kMagicBufferSize = 32;
constexpr unsigned kVersionBufferSize = 16;

const char kNotValid[] = "%S is not a valid Celvane file.\n[E1021]";
const char kNotSupported[] = "%S is not a supported version.\n[E1023]";
const char kReadOnly[] = "%S is read-only.\n[E1024]";
const char kCannotSave[] =
    "\nUnable to save the file: %S.\nYou might not have permission to save in this location.[E1264]";

[[noreturn]] void Raise(const char* text, const UT_String& argument)
{
    throw DB_Exception(DB_Messages::Format(text, argument));
}

struct Identity
{
    DB_Certificate* installed = nullptr;
    // The text installed last, read into `installed` (and checked against
    // the trust anchor then in force) when first asked for: start-up
    // installs it, and only a signed save or load reads it.
    std::optional<std::string> pending;
    // Saves and loads on other threads may be the first to ask.
    std::mutex reading;
    std::optional<std::string> decoded;
    UT_String file;
    DB_FileIO::SceneIdProvider sceneProvider = nullptr;

    ~Identity() { delete installed; }
};

Identity& TheIdentity()
{
    static Identity identity;
    return identity;
}

DB_Certificate* Installed()
{
    Identity& identity = TheIdentity();
    const std::lock_guard<std::mutex> lock(identity.reading);
    if (identity.pending) {
        DB_Certificate* made = DB::CreateCert(identity.pending->c_str());
        identity.pending.reset();
        DB::DeleteCert(identity.installed);
        identity.installed = made;
    }
    return identity.installed;
}

// Reads a zero-terminated text of at most `size` bytes; false when no zero came.
bool ReadText(CPersistentStore& store, unsigned size, std::string& text)
{
    std::vector<char> buffer(size);
    if (!store.ReadStringNull(buffer.data(), size))
        return false;
    text.assign(buffer.data());
    return true;
}

int DecimalValue(const std::string& digits)
{
    if (digits.empty() || digits.size() > 9)
        return 0;
    for (char c : digits)
        if (c < '0' || c > '9')
            return 0;
    return std::atoi(digits.c_str());
}

} // namespace

bool DB_FileIO::IsAcceptedVersion(int version)
{
    return version == 30 || version == 31 || (version >= 51 && version <= 62) || (version >= 64 && version <= 76);
}

void DB_FileIO::WriteHeader(CPersistentStore& store, FileType type)
{
    store.WriteStringNull(kPlainMagic);
    store.WriteStringNull(std::to_string(store.GetFileVersion()).c_str());
    store << static_cast<int>(type);
    if (store.GetFileVersion() > kLastVersionWithoutFlag)
        store << static_cast<unsigned char>(1);
}

void DB_FileIO::WriteSignedHeader(CPersistentStore& store, FileType type)
{
    store.WriteStringNull(kSignedMagic);
    store.WriteStringNull(std::to_string(store.GetFileVersion()).c_str());
    store << static_cast<int>(type) << static_cast<unsigned char>(1);
}

// Magic, version and file type, the opening both headers share; the version
// becomes the store's.
void DB_FileIO::ParseMagicVersionType(CPersistentStore& store, const char* magicText, FileType type)
{
    std::string magic;
    if (!ReadText(store, kMagicBufferSize, magic) || magic != magicText)
        Raise(kNotValid, store.GetStreamName());
    std::string version;
    if (!ReadText(store, kVersionBufferSize, version))
        Raise(kNotValid, store.GetStreamName());
    int storedType = 0;
    store >> storedType;
    store.SetFileVersion(DecimalValue(version));
    if (storedType != type)
        Raise(kNotValid, store.GetStreamName());
}

void DB_FileIO::ParseHeader(CPersistentStore& store, FileType type)
{
    ParseMagicVersionType(store, kPlainMagic, type);
    if (!IsAcceptedVersion(store.GetFileVersion()))
        Raise(kNotSupported, store.GetStreamName());
    if (store.GetFileVersion() <= kLastVersionWithoutFlag) {
        store.SetSystem(true);
    } else {
        unsigned char flag = 0;
        store >> flag;
        store.SetSystem(flag == 1);
    }
}

void DB_FileIO::ParseSignedHeader(CPersistentStore& store, FileType type)
{
    ParseMagicVersionType(store, kSignedMagic, type);
    // The container header lies outside the signed body, so nothing else
    // would notice a damaged byte here; the version decides how the
    // certificate that follows is read. A version text that is no number
    // reads as 0.
    if (store.GetFileVersion() == 0)
        Raise(kNotValid, store.GetStreamName());
    if (store.GetFileVersion() != kSignedContainerVersion)
        Raise(kNotSupported, store.GetStreamName());
    unsigned char flag = 0;
    store >> flag;
    if (flag != 1)
        Raise(kNotValid, store.GetStreamName());
}

void DB_FileIO::StoreContentFile(DB_Stream* stream, CPersistentObjBase* object, FileType type,
                                 const AS_DopeSheetId& scene, CM_PaletteList* palettes, int version, bool typed)
{
    CPersistentStore store(stream, false);
    if (version != 0)
        store.SetFileVersion(version);
    store.SetColorContext(palettes, scene);
    WriteHeader(store, type);
    if (typed)
        store.StoreObject(object);
    else
        object->Store(store);
}

void DB_FileIO::StoreSignedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                                const AS_DopeSheetId& scene, CM_PaletteList* palettes, int version, bool typed)
{
    DB_File out;
    if (!out.CreateForOutput(file))
        Raise(kCannotSave, DB_SaveLog::UserFileOf(file).GetFilePath());
    CPersistentStore store(&out, false);
    store.SetFileVersion(kSignedContainerVersion);
    WriteSignedHeader(store, type);
    DB_Certificate* signer = installedCertificate();
    store << (signer ? signer->certificate(false) : std::string());
    std::string signature;
    {
        DB_DigestStream digest(&out);
        StoreContentFile(&digest, object, type, scene, palettes, version, typed);
        if (!digest.sign(signer, signature))
            Raise(kCannotSave, DB_SaveLog::UserFileOf(file).GetFilePath());
    }
    store << signature;
    if (out.Close() != 0)
        throw DB_Exception(out.WriteFailure());
}

void DB_FileIO::StoreTaggedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                                const AS_DopeSheetId& scene, CM_PaletteList* palettes, int version)
{
    StoreSignedFile(file, object, type, scene, palettes, version, true);
}

void DB_FileIO::StoreFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes)
{
    StoreSignedFile(file, object, type, CurrentSceneId(), palettes, kCurrentVersion, false);
}

void DB_FileIO::StoreDynamicFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type)
{
    DB_File out;
    if (!out.CreateForOutput(file))
        Raise(kCannotSave, DB_SaveLog::UserFileOf(file).GetFilePath());
    CPersistentStore store(&out, false);
    store.SetFileVersion(kCurrentVersion);
    WriteHeader(store, type);
    store.StoreObject(object);
    if (out.Close() != 0)
        throw DB_Exception(out.WriteFailure());
}

void DB_FileIO::LoadContentFile(DB_Stream* stream, CPersistentObjBase* object, FileType type,
                                const AS_DopeSheetId& scene, CM_PaletteList* palettes, bool typed, bool fromSigned)
{
    CPersistentStore store(stream, false);
    if (palettes)
        store.SetColorContext(palettes, scene);
    ParseHeader(store, type);
    if (!fromSigned && store.GetFileVersion() > kLastPlainVersion)
        Raise(kNotValid, DB_Messages::Translate("Unknown error [E2600]"));
    if (typed)
        store.LoadObject(object);
    else
        object->Load(store);
}

bool DB_FileIO::VerifyBeforeParsing(DB_File& file, DB_Certificate& certificate, long long& contentLength,
                                    std::string& signature)
{
    const int signatureSize = certificate.signatureSize();
    if (signatureSize <= 0)
        return false;
    long long start = 0;
    file.GetStreamPos(start);
    const long long left = file.BytesLeft();
    // The signed content runs up to the signature string at the very end.
    contentLength = left - 4 - signatureSize;
    if (left < 0 || contentLength < 0)
        return false;

    DB_Signature digest;
    digest.begin();
    std::vector<unsigned char> chunk(1 << 16);
    for (long long remaining = contentLength; remaining > 0;) {
        const auto n = static_cast<unsigned long>(std::min<long long>(remaining, static_cast<long long>(chunk.size())));
        file.Read(chunk.data(), n);
        digest.add(chunk.data(), n);
        remaining -= n;
    }
    std::int32_t length = 0;
    file.Read(&length, sizeof length);
    if (length != signatureSize)
        return false;
    signature.assign(static_cast<std::size_t>(signatureSize), '\0');
    file.Read(signature.data(), static_cast<unsigned long>(signatureSize));
    const bool valid = digest.verifySignature(&certificate, signature);
    file.SetStreamPos(start);
    return valid;
}

void DB_FileIO::LoadSigned(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes,
                           bool tagged, bool& bodyStarted)
{
    bodyStarted = false;
    DB_File in;
    if (!in.OpenForInput(file))
        Raise(kNotValid, file.GetName(true));
    CPersistentStore store(&in, false);
    ParseSignedHeader(store, type);
    std::string certificateText;
    store >> certificateText;
    const std::shared_ptr<DB_Certificate> certificate = DB_Certificate::Read(certificateText);
    // Nothing of the body is parsed before its signature is known to be good.
    long long contentLength = 0;
    std::string signature;
    if (!VerifyBeforeParsing(in, *certificate, contentLength, signature))
        Raise(kNotValid, file.GetName(true));

    DB_DigestStream digest(&in);
    // The content runs up to the signature, so the digest may take it in
    // blocks. The bytes parsed are checked again: the file may have changed
    // since, and a body that ends before the signature does not match it.
    digest.SetReadAhead(static_cast<unsigned long long>(contentLength));
    const AS_DopeSheetId scene = tagged ? CurrentSceneId() : AS_NoDopeSheetId;
    bodyStarted = true;
    LoadContentFile(&digest, object, type, scene, palettes, tagged, true);
    if (!digest.verifySignature(certificate.get(), signature))
        Raise(kNotValid, file.GetName(true));
}

void DB_FileIO::LoadSignedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                               CM_PaletteList* palettes, bool tagged)
{
    bool bodyStarted = false;
    LoadSigned(file, object, type, palettes, tagged, bodyStarted);
}

bool DB_FileIO::TrySigned(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes,
                          bool tagged)
{
    bool bodyStarted = false;
    try {
        LoadSigned(file, object, type, palettes, tagged, bodyStarted);
        return true;
    } catch (...) {}
    // A file whose signed body was already being read is a signed file: the
    // plain reader would refuse its magic. Say so without reading the
    // half-loaded object again.
    if (bodyStarted)
        Raise(kNotValid, file.GetName(true));
    return false;
}

void DB_FileIO::LoadTaggedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                               CM_PaletteList* palettes)
{
    if (!TrySigned(file, object, type, palettes, true))
        LoadTaggedFile_legacy(file, object, type, palettes);
}

void DB_FileIO::LoadFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes)
{
    if (!TrySigned(file, object, type, palettes, false))
        LoadFile_legacy(file, object, type, palettes);
}

bool DB_FileIO::IsIntact(const PL_FileSpec& file, FileType type)
{
    DB_File in;
    if (!in.OpenForInput(file))
        return false;
    const std::size_t magicSize = sizeof kSignedMagic;
    std::string start(magicSize, '\0');
    bool signedFile = false;
    try {
        in.Read(start.data(), magicSize);
        signedFile = start == std::string(kSignedMagic, magicSize);
    } catch (const std::exception&) {
        return false; // shorter than any header
    }
    in.Close();
    try {
        if (!in.OpenForInput(file))
            return false;
        CPersistentStore store(&in, false);
        if (!signedFile) {
            ParseHeader(store, type);
            return true;
        }
        ParseSignedHeader(store, type);
        std::string certificateText;
        store >> certificateText;
        const std::shared_ptr<DB_Certificate> certificate = DB_Certificate::Read(certificateText);
        long long contentLength = 0;
        std::string signature;
        return certificate && VerifyBeforeParsing(in, *certificate, contentLength, signature);
    } catch (const std::exception&) {
        return false;
    }
}

void DB_FileIO::OpenPlain(DB_File& stream, const PL_FileSpec& file)
{
    if (!stream.OpenForInput(file))
        Raise(kReadOnly, file.GetName(true));
}

void DB_FileIO::LoadTaggedFile_legacy(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                                      CM_PaletteList* palettes)
{
    DB_File in;
    OpenPlain(in, file);
    LoadContentFile(&in, object, type, CurrentSceneId(), palettes, true, false);
}

void DB_FileIO::LoadFile_legacy(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                                CM_PaletteList* palettes)
{
    DB_File in;
    OpenPlain(in, file);
    LoadContentFile(&in, object, type, AS_NoDopeSheetId, palettes, false, false);
}

CPersistentObjBase* DB_FileIO::LoadDynamicFile(const PL_FileSpec& file, FileType type)
{
    DB_File in;
    if (!in.OpenForInput(file))
        Raise(kNotValid, file.GetName(true));
    CPersistentStore store(&in, false);
    ParseHeader(store, type);
    return store.LoadDynamic();
}

void DB_FileIO::setIdentityFile(const UT_String& path)
{
    Identity& identity = TheIdentity();
    identity.file = path;
    identity.decoded.reset();
}

UT_String DB_FileIO::identityFile()
{
    const Identity& identity = TheIdentity();
    if (!identity.file.empty())
        return identity.file;
    return UT_String(PLT_Bundle::ResourceFolder()) + "/signing/default_identity.hex";
}

std::string DB_FileIO::decodeIdentity(const std::string& hex)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

std::string DB_FileIO::demoCertificate()
{
    Identity& identity = TheIdentity();
    if (!identity.decoded) {
        QFile file(identityFile().ToQString());
        std::string hex;
        if (file.open(QIODevice::ReadOnly))
            hex = file.readAll().trimmed().toStdString();
        identity.decoded = decodeIdentity(hex);
    }
    return *identity.decoded;
}

void DB_FileIO::setCertificate(const char* text)
{
    Identity& identity = TheIdentity();
    const std::lock_guard<std::mutex> lock(identity.reading);
    identity.pending = std::string(text ? text : "");
}

std::string DB_FileIO::certificate(bool withPrivateKey)
{
    const DB_Certificate* installed = Installed();
    return installed ? installed->certificate(withPrivateKey) : std::string();
}

DB_Certificate* DB_FileIO::installedCertificate()
{
    return Installed();
}

void DB_FileIO::SetCurrentSceneIdProvider(SceneIdProvider provider)
{
    TheIdentity().sceneProvider = provider;
}

AS_DopeSheetId DB_FileIO::CurrentSceneId()
{
    const SceneIdProvider provider = TheIdentity().sceneProvider;
    return provider ? provider() : AS_NoDopeSheetId;
}
