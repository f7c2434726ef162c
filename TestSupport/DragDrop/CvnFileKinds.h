#pragma once

// File kinds by extension for tests, installed for the object's lifetime:
// templates "qvx", pictures "png" and "jpg", movies "mov" and "swf",
// sounds "wav" and "mp3" (any letter case).

#include "Service/DragDrop/DD_FileKinds.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <initializer_list>

class CvnFileKinds : public DD_FileKinds
{
public:
    CvnFileKinds()
        : m_previous(DD_FileKinds::Get())
    {
        InstallFileKinds(this);
    }
    ~CvnFileKinds() override { InstallFileKinds(m_previous); }
    CvnFileKinds(const CvnFileKinds&) = delete;
    CvnFileKinds& operator=(const CvnFileKinds&) = delete;

    bool IsTemplateExtension(const UT_String& extension) const override { return OneOf(extension, {"qvx"}); }
    bool IsBitmapExtension(const UT_String& extension) const override { return OneOf(extension, {"png", "jpg"}); }
    bool IsBitmapFile(const UT_String& path) const override
    {
        return IsBitmapExtension(PL_FileSpec(path).GetExtension());
    }
    bool IsMovieExtension(const UT_String& extension) const override { return OneOf(extension, {"mov", "swf"}); }
    bool IsSoundExtension(const UT_String& extension) const override { return OneOf(extension, {"wav", "mp3"}); }

private:
    static bool OneOf(const UT_String& extension, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (UT_CompareNoCase(extension, UT_String(name)) == 0)
                return true;
        return false;
    }
    const DD_FileKinds* m_previous;
};
