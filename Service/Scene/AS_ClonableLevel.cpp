/*
 * Ties a level to the data its clones share. TakeShared is the one place where the pointer
 * changes, so the reference count and the count of removed holders move together there; SetRemoved
 * changes the second count alone. Names and the common id are read through the pointer on demand,
 * with neutral results while there is none. Load reads the level's own part first and then
 * attaches the shared data.
 */
#include "Service/Scene/AS_ClonableLevel.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

namespace {
// Stores of these versions give their shared data the id of the last clone read.
bool TakesLastCloneId(int version)
{
    return version == 30 || version == 31;
}
} // namespace

AS_ClonableLevel::AS_ClonableLevel(AS_CommonLevel* shared, const AS_DopeSheetLevelType& kind)
    : AS_DopeSheetLevelObj(kind)
{
    TakeShared(shared);
    if (shared)
        m_cloneNumber = shared->NextCloneNumber();
}

AS_ClonableLevel::AS_ClonableLevel(AS_CommonLevel* shared, const DopeSheetLevelId& id,
                                   const AS_DopeSheetLevelType& kind)
    : AS_DopeSheetLevelObj(id, kind)
{
    TakeShared(shared);
    if (shared)
        m_cloneNumber = shared->NextCloneNumber();
}

AS_ClonableLevel::~AS_ClonableLevel()
{
    SetRemoved(false);
    TakeShared(nullptr);
}

void AS_ClonableLevel::SetRemoved(bool removed)
{
    // A repeated call must not count the same removal twice.
    if (removed == m_removed)
        return;
    m_removed = removed;
    if (m_shared)
        m_shared->NoteHolderRemoved(removed);
}

void AS_ClonableLevel::TakeShared(AS_CommonLevel* shared)
{
    // The new reference comes before the old one is dropped, so taking the same data again cannot
    // bring its count to zero in between.
    if (shared)
        shared->IncRef();
    // A removed level carries its mark over to the new data and withdraws it from the old while it
    // still holds a reference there.
    if (m_removed) {
        if (shared)
            shared->NoteHolderRemoved(true);
        if (m_shared)
            m_shared->NoteHolderRemoved(false);
    }
    if (m_shared)
        m_shared->DecRef();
    m_shared = shared;
}

AS_CommonLevelId AS_ClonableLevel::GetCommonLevelId() const
{
    return m_shared ? m_shared->GetId() : AS_NoLevelId;
}

UT_String AS_ClonableLevel::GetLevelName() const
{
    return m_shared ? m_shared->GetLevelName() : UT_String();
}

void AS_ClonableLevel::SetLevelName(const UT_String& name)
{
    if (m_shared)
        m_shared->SetLevelName(name);
}

UT_String AS_ClonableLevel::GetDecoratedLevelName() const
{
    if (!m_shared)
        return UT_String();
    // With two shown clones, clone number 3 of Arm reads Arm(3); a single one keeps the plain
    // name.
    if (m_shared->GetShownCount() < 2)
        return m_shared->GetLevelName();
    return UT_FormatMessage("%S(%d)", m_shared->GetLevelName(), m_cloneNumber);
}

bool AS_ClonableLevel::IsLastClone() const
{
    // A level in the scene subtracts itself: 1 shown gives 0, so it is the last. A removed one is
    // not in the count, so 1 shown means a brother remains.
    return !m_shared || m_shared->GetShownCount() - (m_removed ? 0 : 1) < 1;
}

void AS_ClonableLevel::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_DopeSheetLevelObj::Store(store);
    store << m_cloneNumber;
}

void AS_ClonableLevel::LoadWithoutCommon(CPersistentStore& store)
{
    AS_DopeSheetLevelObj::Load(store);
    store >> m_cloneNumber;
}

void AS_ClonableLevel::Store(CPersistentStore& store) const
{
    AS_DopeSheetLevelObj::Store(store);
    store << m_cloneNumber;
    store.StoreRegisteredObj(m_shared);
}

void AS_ClonableLevel::Load(CPersistentStore& store)
{
    AS_DopeSheetLevelObj::Load(store);
    // Kept aside until the shared data is known to be there, so a throw leaves the old number and
    // link.
    int cloneNumber = 0;
    store >> cloneNumber;
    auto* shared = store.LoadRegisteredAs<AS_CommonLevel>();
    // Every use of a level reaches its shared data: a level without it is damaged.
    if (!shared)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    m_cloneNumber = cloneNumber;
    TakeShared(shared);
    if (TakesLastCloneId(store.GetFileVersion()) || shared->GetId() == AS_NoLevelId)
        shared->SetId(GetLevelId());
}

bool AS_ClonableLevel::IsCloneBrotherLevel(const AS_DopeSheetLevelObj* other) const
{
    return other && other->GetCommonLevelId() == GetCommonLevelId();
}

void AS_ClonableLevel::SetCloneBrother(AS_ClonableLevel* other)
{
    // The clone number stays as it was; TakeShared does not touch it.
    if (other && !m_shared)
        TakeShared(other->GetCommon());
}

AS_ClonableLevel* AS_ClonableLevel::Duplicate(const UT_String&, DopeSheetLevelId, bool)
{
    return nullptr;
}

AS_ClonableLevel* AS_ClonableLevel::Clone(const DopeSheetLevelId&, bool)
{
    return nullptr;
}
