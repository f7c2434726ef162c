#pragma once

// The bytes of a template file: a header that can be read alone (signature,
// version, copyright, artist, body size and the bitmap files the drawings
// use), then a signed body with the template's level descriptors and
// levels. Template nodes hold exactly these bytes in their buffer.

#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <string>

class CPersistentStore;
class DD_DragBmpList;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;

class QV_Version
{
public:
    static std::string kSignature();
    static std::string kVersionCurrent();
    // The store version a version string stands for; 0 for an unknown one.
    static int StoreVersionOf(const std::string& version);
    // The versions a template may be read at.
    static bool IsAccepted(int storeVersion);

    // From this store version on the header has the body size and the
    // bitmap list, and from the next the body is signed.
    static constexpr int kVersionBodySize = 58;
    static constexpr int kVersionSigned = 76;
};

class QV_QuorvaneTemplateWriter
{
public:
    // Writes header and body (no bitmap trailer) into the store before it
    // returns, in the format of the store's version (signed from
    // kVersionSigned on). descriptors and levels are required. A failed
    // signature throws DB_Exception.
    QV_QuorvaneTemplateWriter(CPersistentStore& store, const std::string& signature, const UT_String& copyright,
                              const UT_String& artist, const std::string& version,
                              const DD_DragLevelDescriptorList* descriptors, const DD_DragLevelList* levels,
                              const DD_DragBmpList* bitmaps);

    static void SaveBody(CPersistentStore& store, const DD_DragLevelDescriptorList* descriptors,
                         const DD_DragLevelList* levels);
    static void SaveHeader(CPersistentStore& store, const std::string& signature, const std::string& version,
                           const UT_String& copyright, const UT_String& artist, unsigned long bodySize,
                           const DD_DragBmpList* bitmaps);
};

class QV_QuorvaneTemplateReader
{
public:
    enum Section : int { eHeader = 0, eHeaderAndBody = 1 };

    // A header that is not a template's leaves the reader not valid; a cut
    // or damaged body, or one whose signature does not verify, throws
    // DB_Exception.
    QV_QuorvaneTemplateReader(CPersistentStore& store, Section section);
    ~QV_QuorvaneTemplateReader();
    QV_QuorvaneTemplateReader(const QV_QuorvaneTemplateReader&) = delete;
    QV_QuorvaneTemplateReader& operator=(const QV_QuorvaneTemplateReader&) = delete;

    bool IsValid() const { return m_valid; }
    const std::string& GetFileVersion() const { return m_version; }
    int GetStoreVersion() const { return m_storeVersion; }
    const UT_String& GetCopyright() const { return m_copyright; }
    const UT_String& GetArtistName() const { return m_artist; }
    unsigned long GetBodySize() const { return m_bodySize; }

    // With take, the caller owns what comes back and the reader forgets it.
    DD_DragLevelDescriptorList* GetLevelDescriptorList(bool take);
    DD_DragLevelList* GetLevelList(bool take);
    DD_DragBmpList* GetBmpList(bool take);

private:
    void LoadHeader(CPersistentStore& store);
    void LoadBody(CPersistentStore& store);
    void LoadLevels(CPersistentStore& store);
    void LoadLegacyBody(CPersistentStore& store);
    // The level lists from the content's bytes, in this program's records
    // or other writers'; whole: the lists fill the bytes exactly.
    void LoadContent(int fileVersion, const unsigned char* bytes, unsigned int length, bool whole);

    std::string m_signature;
    std::string m_version;
    int m_storeVersion = 0;
    UT_String m_copyright;
    UT_String m_artist;
    unsigned long m_bodySize = 0;
    std::unique_ptr<DD_DragLevelDescriptorList> m_descriptors;
    std::unique_ptr<DD_DragLevelList> m_levels;
    std::unique_ptr<DD_DragBmpList> m_bitmaps;
    bool m_valid = false;
};
