#pragma once

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Command.h"

class CM_PaletteList;
class CPersistentObjBase;

// A command whose state is an object kept in serialised form. Every object
// stream it makes over its memory is a transient one (stream1) with the
// command's colour context.
class UT_StreamCommand : public UT_Command
{
public:
    UT_StreamCommand(AS_DopeSheetId scene, CM_PaletteList* palettes);
    ~UT_StreamCommand() override;

    // Length of the memory plus the command's own weight.
    int GetSize() override;

    // Appends the object as a typed object to the memory.
    void StreamIn(CPersistentObjBase* object);
    // Loads the memory from its start into an existing object; false when
    // loading threw (the object may then hold partly loaded state).
    bool StreamOut(CPersistentObjBase* object);
    // A new object of whatever stored class the memory holds; the caller
    // owns it. Exceptions pass to the caller.
    CPersistentObjBase* StreamOut();

    DB_MemFile& GetMemory() { return m_memory; }
    AS_DopeSheetId GetDopeSheetId() const { return m_scene; }
    CM_PaletteList* GetPalettes() const { return m_palettes; }

    static constexpr int kOwnSize = 24;

private:
    DB_MemFile m_memory;
    CM_PaletteList* m_palettes;
    AS_DopeSheetId m_scene;
};
