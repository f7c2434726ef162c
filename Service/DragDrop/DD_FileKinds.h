#pragma once

// What kind of file a path or an extension names: a template of the
// library, a picture, a movie or a sound. The services that know (the
// bitmap system, the import provider, the sound player) sit above this
// library, so the layer that links them installs the answers; with none
// installed every answer is no.

#include "Service/UtilitiesSrv/UT_String.h"

class DD_FileKinds
{
public:
    virtual ~DD_FileKinds() = default;

    // Extensions without their dot; letter case is ignored.
    virtual bool IsTemplateExtension(const UT_String& extension) const = 0;
    virtual bool IsBitmapExtension(const UT_String& extension) const = 0;
    // A picture file the program reads (the file may be looked at).
    virtual bool IsBitmapFile(const UT_String& path) const = 0;
    virtual bool IsMovieExtension(const UT_String& extension) const = 0;
    virtual bool IsSoundExtension(const UT_String& extension) const = 0;

    // The answers in use (not owned); null gives back to "no" everywhere.
    static void InstallFileKinds(const DD_FileKinds* kinds);
    static const DD_FileKinds* Get();

    // Whether a file of this path is one a drop can take: any of the kinds.
    static bool IsKnownFile(const UT_String& path);
};
