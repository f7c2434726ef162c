#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include "Service/Persistence/CPersistentStore.h"

namespace {
constexpr int kFirstVersionWithScenePlanningLock = 57;
}

AS_DopeSheetLevelObj::AS_DopeSheetLevelObj(const AS_DopeSheetLevelType& kind)
    : m_kind(kind)
{}

AS_DopeSheetLevelObj::AS_DopeSheetLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind)
    : m_id(id)
    , m_kind(kind)
{}

AS_DopeSheetLevelObj::~AS_DopeSheetLevelObj() = default;

void AS_DopeSheetLevelObj::Store(CPersistentStore& store) const
{
    store << m_id << m_annotation << m_locked;
}

void AS_DopeSheetLevelObj::Load(CPersistentStore& store)
{
    DopeSheetLevelId id = AS_NoLevelId;
    UT_String annotation;
    bool locked = false;
    store >> id >> annotation;
    if (store.GetFileVersion() >= kFirstVersionWithScenePlanningLock)
        store >> locked;
    m_id = id;
    m_annotation = annotation;
    m_locked = locked;
}

void AS_DopeSheetLevelObj::Accept(BaseVisitor& visitor)
{
    AcceptAs(*this, visitor);
}

bool AS_DopeSheetLevelObj::CanBeSelectedParent() const
{
    switch (m_kind) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePegLevel:
    case eMediaLinkLevel:
    case eSkeletonLevel:
        return true;
    default:
        return false;
    }
}

void AS_DopeSheetLevelObj::CloneCore(AS_DopeSheetLevelObj* destination) const
{
    destination->m_annotation = m_annotation;
    destination->m_rootDir = m_rootDir;
}
