#pragma once

// What a copied motion-path point carries on the clipboard, and which of
// it a paste applies. The record is twelve floats in the machine's byte
// order (48 bytes) under the format PL_Clipboard::GetSplinePointClipboardFormat().

#include "Service/Functions/C3DPoint.h"

class DB_MemFile;

struct SP_SplinePointClipboardInfo
{
    static constexpr unsigned long kSize = 48;

    // Path value plus the peg's offsets.
    C3DPoint position;
    // 0 unless the key is a Catmull point.
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    C3DPoint pivot;
    float rotation = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;

    void Write(DB_MemFile& memory) const;
    // False, leaving the record as it was, when fewer than 48 bytes remain
    // or one of the values is not finite.
    bool Read(DB_MemFile& memory);
};

struct SP_SplinePointPasteSpec
{
    bool motionX = false;
    bool motionY = false;
    bool motionZ = false;
    bool tension = false;
    bool continuity = false;
    bool bias = false;
    bool pivot = false;
    bool rotation = false;
    bool scaleX = false;
    bool scaleY = false;
};
