/*
 * Supplies the shared behaviour of scene levels: storing the common fields, passing them through
 * drag records and answering with neutral defaults that level kinds can override. A drag record is
 * read back in the order it was written, so CreateDragProperties and DropProperties must change
 * together. The kind is set at construction and steers the parent check and the sound timing.
 */
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <cmath>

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

// The members are assigned only after the last read. Records before version 57 hold no lock, and
// the level then becomes unlocked.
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

// The order is a contract with the reader: DropProperties starts at the annotation, after its
// caller has read the id, name and common id.
void AS_DopeSheetLevelObj::CreateDragProperties(DD_DragDataStore* record) const
{
    CPersistentStore& store = record->GetStore();
    store << GetLevelId() << GetLevelName() << GetCommonLevelId() << m_annotation;
    if (store.GetFileVersion() >= kFirstVersionWithScenePlanningLock)
        store << m_locked;
}

DD_DragDataStore* AS_DopeSheetLevelObj::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    return record;
}

void AS_DopeSheetLevelObj::DropProperties(DD_DragDataStore* record, bool applyAnnotation)
{
    CPersistentStore& store = record->GetStore();
    UT_String annotation;
    store >> annotation;
    // Starts from the present lock, so a record older than version 57 leaves it unchanged.
    bool locked = m_locked;
    if (store.GetFileVersion() >= kFirstVersionWithScenePlanningLock)
        store >> locked;
    // The annotation is read in either case, because the lock comes after it in the record.
    if (applyAnnotation)
        m_annotation = annotation;
    m_locked = locked;
}

long AS_DopeSheetLevelObj::ComputeDropSequenceRange(long, long count, const DD_DropMode&)
{
    if (m_kind != eSoundLevel)
        return count;
    if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eAdjustSoundLength, true))
        return count;
    const CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    const float rate = project ? float(project->GetFrameRate()) : 12.0f;
    // Rounds up so that the end of the sound is not cut off: 5 frames at a project rate of 30 give
    // 12.5, hence 13. Without a project the rate is 12 and the count stays the same.
    return long(static_cast<std::uint32_t>(std::ceil(float(count) * rate / 12.0f)));
}

bool AS_DopeSheetLevelObj::IsEditable(long, long) const
{
    return true;
}

bool AS_DopeSheetLevelObj::IsEmpty(long, long) const
{
    return false;
}

UT_String AS_DopeSheetLevelObj::GetExtension() const
{
    return UT_String();
}

UT_String AS_DopeSheetLevelObj::GetSubDir() const
{
    return UT_String();
}

void AS_DopeSheetLevelObj::GetMatrix(VS_Matrix& matrix, double)
{
    matrix.IdentityMatrix();
}
