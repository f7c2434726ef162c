#pragma once

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <string>

class CM_PaletteList;
class CPersistentObjBase;
class CPersistentStore;
class DB_Certificate;
class DB_File;
class DB_Stream;
class PL_FileSpec;

// Puts object-stream content into document files: the plain header
// ("QuorvaneTechnologiesInc ", version, type, flag) and the signed container
// around it. Holds no data; callers use a temporary instance. The signing
// identity is process-wide.
class DB_FileIO
{
public:
    enum FileType {
        eAnimationSet = 0,    // project, untyped body
        eVectorDrawing = 1,   // typed body
        eTemplateCatalog = 3, // typed body, plain header only
        ePageDrawing = 4,     // typed body
    };

    static constexpr int kCurrentVersion = 76;
    static constexpr int kSignedContainerVersion = 100080;
    // Plain files newer than this exist only inside signed containers.
    static constexpr int kLastPlainVersion = 75;
    // Versions 30 and 31 have no flag byte after the file type.
    static constexpr int kLastVersionWithoutFlag = 31;

    void WriteHeader(CPersistentStore& store, FileType type);
    void WriteSignedHeader(CPersistentStore& store, FileType type);
    void StoreContentFile(DB_Stream* stream, CPersistentObjBase* object, FileType type, const AS_DopeSheetId& scene,
                          CM_PaletteList* palettes, int version, bool typed);
    void StoreSignedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                         const AS_DopeSheetId& scene, CM_PaletteList* palettes, int version, bool typed);
    void StoreTaggedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                         const AS_DopeSheetId& scene, CM_PaletteList* palettes, int version);
    void StoreFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes);
    void StoreDynamicFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type);

    void ParseHeader(CPersistentStore& store, FileType type);
    void ParseSignedHeader(CPersistentStore& store, FileType type);
    void ParseMagicVersionType(CPersistentStore& store, const char* magicText, FileType type);
    void LoadContentFile(DB_Stream* stream, CPersistentObjBase* object, FileType type, const AS_DopeSheetId& scene,
                         CM_PaletteList* palettes, bool typed, bool fromSigned);
    // The signature is checked before the body is parsed.
    void LoadSignedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes,
                        bool tagged);
    // Signed first; when that fails, as a plain file of an older version.
    void LoadTaggedFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes);
    void LoadFile(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes);
    void LoadTaggedFile_legacy(const PL_FileSpec& file, CPersistentObjBase* object, FileType type,
                               CM_PaletteList* palettes);
    void LoadFile_legacy(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes);
    // Whether the file reads as one of the type without parsing its body:
    // a signed file whose header and signature hold (a damaged or cut one
    // does not), or an older plain file whose header holds. Raises nothing.
    bool IsIntact(const PL_FileSpec& file, FileType type);
    // A new object of any registered class; the caller owns it.
    CPersistentObjBase* LoadDynamicFile(const PL_FileSpec& file, FileType type);

    static bool IsAcceptedVersion(int version);

    // The signing identity. The installation setting names the file that
    // holds it (hex-encoded PEM key and certificate); by default the one
    // shipped in the resource folder. It is never logged or shown.
    static void setIdentityFile(const UT_String& path);
    static UT_String identityFile();
    // The configured identity as 8-bit text, decoded on the first call.
    static std::string demoCertificate();
    // Installs a certificate made from the text (none when it does not validate).
    static void setCertificate(const char* text);
    // The installed certificate's PEM text, or empty.
    static std::string certificate(bool withPrivateKey);
    static DB_Certificate* installedCertificate();
    // Two hexadecimal digits a byte, either case; a last odd digit is ignored.
    static std::string decodeIdentity(const std::string& hex);

    // The scene model installs how to find the current scene, whose id
    // resolves the colours of drawings read and written here.
    using SceneIdProvider = AS_DopeSheetId (*)();
    static void SetCurrentSceneIdProvider(SceneIdProvider provider);
    static AS_DopeSheetId CurrentSceneId();

private:
    // Loads a signed file; false (object untouched) when the plain reader
    // should try instead.
    bool TrySigned(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes,
                   bool tagged);
    void LoadSigned(const PL_FileSpec& file, CPersistentObjBase* object, FileType type, CM_PaletteList* palettes,
                    bool tagged, bool& bodyStarted);
    // Checks the signature over the content that follows the current
    // position; the content's length and the signature come back for the
    // parsing pass, which checks them again over the bytes it parses.
    bool VerifyBeforeParsing(DB_File& file, DB_Certificate& certificate, long long& contentLength,
                             std::string& signature);
    void OpenPlain(DB_File& stream, const PL_FileSpec& file);
};
