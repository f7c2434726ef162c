#pragma once

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <memory>

class CM_PaletteList;

// A deep copy through the object stream: the source is written as a typed
// object into a memory file and read back. The result is null when what was
// read is not a T.
template <class T>
void DB_CopyObject(const T* source, T*& result, CM_PaletteList* palettes, AS_DopeSheetId scene)
{
    result = nullptr;
    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        out.SetColorContext(palettes, scene);
        out.StoreObject(source);
    }
    memory.Reset();
    CPersistentStore in(&memory, true);
    in.SetColorContext(palettes, scene);
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    if (auto* typed = dynamic_cast<T*>(read.get())) {
        read.release();
        result = typed;
    }
}
