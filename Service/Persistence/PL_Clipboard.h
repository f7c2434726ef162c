#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

class DB_MemFile;

// Puts the system's own copied data (object-stream bytes prepared by the
// caller in a memory file) on the platform clipboard under a format name and
// takes it back. An entry is the marker byte 1 followed by the caller's bytes.
class PL_Clipboard
{
public:
    // The bytes from the memory file's position to its end; replaces the whole
    // clipboard content.
    static bool SetData(DB_MemFile& memory, const UT_String& format);
    // Appends the entry's bytes after the marker to the memory file. True also
    // for an entry without the marker, which is ignored.
    static bool GetData(DB_MemFile& memory, const UT_String& format);
    static bool IsDataAvailable(const UT_String& format);
    static UT_String GetSplinePointClipboardFormat();

    static constexpr char kMarker = 1;
};
