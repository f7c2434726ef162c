#pragma once

// Palette files ("qvcp"): one or more palettes, with all their styles and
// colours, carried from one project to another. A signature, the version,
// the user's template copyright and name, then typed palettes. The store
// over a palette file is a self-contained one, so texture colours carry
// their bitmaps inside the file.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <memory>
#include <string>

class CM_Palette;
class CM_PaletteList;
class CPersistentStore;

class CM_PaletteFileReader
{
public:
    static int kVersionCurrent() { return 76; }
    static std::string kSignature() { return "Palette - Quorvane Animation (c)2006"; }
    static UT_String kFileExtension() { return UT_String("qvcp"); }
    static UT_String kFileFilter();
    // The versions whose palettes can be read.
    static bool IsAcceptedVersion(int version);

    // Reads nothing yet; the list is the colour context while reading.
    CM_PaletteFileReader(PL_FileSpec const& file, CM_PaletteList* list);
    ~CM_PaletteFileReader();
    CM_PaletteFileReader(CM_PaletteFileReader const&) = delete;
    CM_PaletteFileReader& operator=(CM_PaletteFileReader const&) = delete;

    // Replaces the contents of out by the file's palettes, which the caller
    // then owns. A file that cannot be opened or whose header is refused
    // leaves out unchanged and says nothing; damaged palettes raise the
    // store's DB_Exception, and out is unchanged then too. With keepIds
    // false the palettes get new ids and lose their corrected colours.
    void GetPaletteList(std::list<CM_Palette*>& out, bool keepIds);

    // The two reading steps over the store that GetPaletteList makes.
    bool LoadHeader();
    void LoadBody(bool keepIds);

    bool IsValid() const { return m_valid; }
    int GetVersion() const { return m_version; }
    UT_String const& GetCopyright() const { return m_copyright; }
    UT_String const& GetUserName() const { return m_userName; }

private:
    void DeletePalettes();

    PL_FileSpec m_file;
    std::unique_ptr<CPersistentStore> m_store;
    std::string m_signature;
    int m_version = 0;
    UT_String m_copyright;
    UT_String m_userName;
    std::list<CM_Palette*> m_palettes;
    bool m_valid = false;
    CM_PaletteList* m_list;
};

class CM_PaletteFileWriter
{
public:
    // The copyright and user name come from the user's template settings.
    CM_PaletteFileWriter(CM_PaletteList* list, std::list<CM_ColorId_t> const& paletteIds, PL_FileSpec const& file);
    ~CM_PaletteFileWriter();
    CM_PaletteFileWriter(CM_PaletteFileWriter const&) = delete;
    CM_PaletteFileWriter& operator=(CM_PaletteFileWriter const&) = delete;

    // Replaces the file as a whole: false, with the file as it was, when it
    // cannot be written. No ids give an empty file. Ids the list does not
    // hold are left out.
    bool ExportInFile();

    UT_String const& GetCopyright() const { return m_copyright; }
    UT_String const& GetUserName() const { return m_userName; }

private:
    PL_FileSpec m_file;
    CM_PaletteList* m_list;
    std::list<CM_ColorId_t> m_paletteIds;
    UT_String m_copyright;
    UT_String m_userName;
};
