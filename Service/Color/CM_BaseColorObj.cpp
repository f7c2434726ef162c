/*
 * Stores and loads the fields that palette colours share, and holds two helpers for reading
 * versioned streams. Load must read in the order Store writes.
 */
#include "Service/Color/CM_BaseColorObj.h"

#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

void CM_StreamVersions::ThrowUnexpectedData(CPersistentStore const& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

bool CM_StreamVersions::HasHiddenFlag(CPersistentStore const& store)
{
    const int version = store.GetFileVersion();
    // Versions after kTextureFolder have the flag; at exactly that version, only streams that are
    // not a comic source do.
    return version >= kTextureFolder && !(version == kTextureFolder && store.comicSource);
}

CM_BaseColorObj::CM_BaseColorObj() = default;

CM_BaseColorObj::CM_BaseColorObj(UT_String const& name, long long id, bool keepId)
    : m_name(name)
    , m_id(keepId ? CM_ColorId_t(id) : CM_ColorId_t(UT_Id()))
{}

CM_BaseColorObj::~CM_BaseColorObj() = default;

void CM_BaseColorObj::Store(CPersistentStore& store) const
{
    store << m_name << m_id << m_deformable;
}

void CM_BaseColorObj::Load(CPersistentStore& store)
{
    store >> m_name >> m_id;
    // Set first, because an older stream holds no flag and the object may carry false from before.
    m_deformable = true;
    if (store.GetFileVersion() >= CM_StreamVersions::kDeformable)
        store >> m_deformable;
}
