/*
 * Keeps an object's state serialised in memory: StreamIn() writes it and either StreamOut() reads
 * it back, leaving the memory rewound so it can be read repeatedly.
 */
#include "Service/Persistence/UT_StreamCommand.h"

#include "Service/Persistence/CPersistentStore.h"

namespace {
// Rewinds the memory's reader when a pass over it ends, also by an exception.
struct RewindOnExit
{
    DB_MemFile& memory;
    ~RewindOnExit() { memory.Reset(); }
};
} // namespace

// The palette list is borrowed, so it must stay alive for as long as the command streams.
UT_StreamCommand::UT_StreamCommand(AS_DopeSheetId scene, CM_PaletteList* palettes)
    : m_palettes(palettes)
    , m_scene(scene)
{}

UT_StreamCommand::~UT_StreamCommand() = default;

int UT_StreamCommand::GetSize()
{
    return static_cast<int>(m_memory.GetLength()) + kOwnSize;
}

void UT_StreamCommand::StreamIn(CPersistentObjBase* object)
{
    // Declared before the store, hence destroyed after it: the rewind follows the store's own
    // cleanup.
    RewindOnExit rewind{m_memory};
    CPersistentStore store(&m_memory, true);
    store.SetColorContext(m_palettes, m_scene);
    store.StoreObject(object);
}

bool UT_StreamCommand::StreamOut(CPersistentObjBase* object)
{
    RewindOnExit rewind{m_memory};
    m_memory.Reset();
    try {
        CPersistentStore store(&m_memory, true);
        store.SetColorContext(m_palettes, m_scene);
        store.LoadObject(object);
    } catch (...) {
        // Any exception becomes false, and the rewind still happens.
        return false;
    }
    return true;
}

CPersistentObjBase* UT_StreamCommand::StreamOut()
{
    RewindOnExit rewind{m_memory};
    m_memory.Reset();
    CPersistentStore store(&m_memory, true);
    store.SetColorContext(m_palettes, m_scene);
    return store.LoadDynamic();
}
