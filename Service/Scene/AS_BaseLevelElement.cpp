/*
 * Gives a level its own transform by holding one reference on an AS_CommonPegLevel, which the
 * constructors create and a load may replace. The matrix methods pass the two pivots to
 * ComposeMatrix with different switches. Store and load, with or without the common part, put the
 * peg after the base class data, and property records are read back in the order they were
 * written, so each writer and its reader must change together.
 */
#include "Service/Scene/AS_BaseLevelElement.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_CommonPegLevel.h"

namespace {

const char* const kElementPegName = "Animated Element Peg";

VS_Vector Plane(const C3DPoint& p)
{
    // Pivots act in the picture plane, so z is dropped: (3, 4, 5) becomes (3, 4, 0).
    return VS_Vector(p.x, p.y, 0.0f);
}

} // namespace

AS_BaseLevelElement::AS_BaseLevelElement(AS_CommonLevel* shared, const AS_DopeSheetLevelType& kind)
    : AS_ClonableLevel(shared, kind)
{
    // Every constructor creates a peg, so m_elementPeg is set from the start; CreateDragProperties
    // and DropProperties use it without a null check.
    TakeElementPeg(new AS_CommonPegLevel(UT_String(kElementPegName), AS_NoLevelId, 0));
}

AS_BaseLevelElement::AS_BaseLevelElement(AS_CommonLevel* shared, const DopeSheetLevelId& id,
                                         const AS_DopeSheetLevelType& kind)
    : AS_ClonableLevel(shared, id, kind)
{
    TakeElementPeg(new AS_CommonPegLevel(UT_String(kElementPegName), id, 0));
}

AS_BaseLevelElement::AS_BaseLevelElement(AS_CommonLevel* shared, const DopeSheetLevelId& id,
                                         const AS_DopeSheetLevelType& kind, AS_CommonPegLevel* source)
    : AS_ClonableLevel(shared, id, kind)
{
    const UT_String name = source ? source->GetLevelName() : UT_String(kElementPegName);
    TakeElementPeg(new AS_CommonPegLevel(name, id, source));
}

AS_BaseLevelElement::~AS_BaseLevelElement()
{
    TakeElementPeg(nullptr);
}

void AS_BaseLevelElement::TakeElementPeg(AS_CommonPegLevel* peg)
{
    // The new peg gains its reference before the old one loses its own, so passing the peg already
    // held cannot bring its count to zero in between.
    if (peg)
        peg->IncRef();
    if (m_elementPeg)
        m_elementPeg->DecRef();
    m_elementPeg = peg;
}

AS_CommonPegLevel* AS_BaseLevelElement::LoadElementPeg(CPersistentStore& store)
{
    auto* peg = store.LoadRegisteredAs<AS_CommonPegLevel>();
    // Every matrix of an element reads its peg: an element without one is damaged.
    if (!peg)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    return peg;
}

void AS_BaseLevelElement::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    if (store.GetFileVersion() >= kVersionElementPeg)
        store.StoreRegisteredObj(m_elementPeg);
}

void AS_BaseLevelElement::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    // A stream older than kVersionElementPeg has no peg, and the one already held stays.
    // LoadElementPeg runs before TakeElementPeg, so if it throws the current peg is still held.
    if (store.GetFileVersion() >= kVersionElementPeg)
        TakeElementPeg(LoadElementPeg(store));
}

void AS_BaseLevelElement::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    if (store.GetFileVersion() >= kVersionElementPeg)
        store.StoreRegisteredObj(m_elementPeg);
}

void AS_BaseLevelElement::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    if (store.GetFileVersion() >= kVersionElementPeg)
        TakeElementPeg(LoadElementPeg(store));
}

void AS_BaseLevelElement::Accept(BaseVisitor& visitor)
{
    AcceptAs(*this, visitor);
}

void AS_BaseLevelElement::GetMatrix(VS_Matrix& matrix, double frame, bool withOrientRotation)
{
    // The three matrix methods differ in their switches: path orientation as the caller asks, skew
    // and scale on here only, and the inverse on only in GetInvTranslationRotationMatrix.
    ComposeMatrix(matrix, frame, withOrientRotation, true, false, Plane(m_scalePivot), Plane(m_rotationPivot));
}

void AS_BaseLevelElement::GetTranslationRotationMatrix(VS_Matrix& matrix, double frame)
{
    ComposeMatrix(matrix, frame, false, false, false, Plane(m_scalePivot), Plane(m_rotationPivot));
}

void AS_BaseLevelElement::GetInvTranslationRotationMatrix(VS_Matrix& matrix, double frame)
{
    ComposeMatrix(matrix, frame, false, false, true, Plane(m_scalePivot), Plane(m_rotationPivot));
}

void AS_BaseLevelElement::PropertyStore(CPersistentStore& store) const
{
    // The block once carried changes to apply; it is written neutral.
    C3DPoint().Store(store);
    m_rotationPivot.Store(store);
    m_scalePivot.Store(store);
    m_sparePoint.Store(store);
    // A zero offset and rotation with scale factors of 1 change nothing when PropertyLoad applies
    // them. The order must match its reads.
    store << 0 << 0.0 << 1.0 << 1.0 << static_cast<int>(m_elementType) << false;
    PegPropertyStore(store);
}

void AS_BaseLevelElement::PropertyLoad(CPersistentStore& store, bool drop, bool whole)
{
    C3DPoint delta;
    C3DPoint rotationPivot;
    C3DPoint scalePivot;
    C3DPoint sparePoint;
    // The block is read into locals, so a read that throws here leaves the element's pivots and
    // type as they were.
    delta.Load(store);
    rotationPivot.Load(store);
    scalePivot.Load(store);
    sparePoint.Load(store);
    int ignored = 0;
    double rotationDelta = 0.0;
    double scaleNSFactor = 1.0;
    double scaleEWFactor = 1.0;
    int elementType = 0;
    bool proportional = false;
    store >> ignored >> rotationDelta >> scaleNSFactor >> scaleEWFactor >> elementType >> proportional;
    if (store.GetFileVersion() >= kVersionElementPeg)
        PegPropertyLoad(store, drop, whole);
    m_rotationPivot = rotationPivot;
    m_scalePivot = scalePivot;
    m_sparePoint = sparePoint;
    m_elementType = static_cast<enElementType_t>(elementType);
    // The stored changes are applied after PegPropertyLoad, and so on top of what it set: offsets
    // and rotation add, scales multiply. A scale of 1.5 with a factor of 2 becomes 3.
    SetOffsetEW(GetOffsetEW() + delta.x);
    SetOffsetNS(GetOffsetNS() + delta.y);
    SetOffsetFB(GetOffsetFB() + delta.z);
    SetPegStaticRotation(GetPegStaticRotation() + rotationDelta);
    SetPegStaticScaleNS(GetPegStaticScaleNS() * scaleNSFactor);
    SetPegStaticScaleEW(GetPegStaticScaleEW() * scaleEWFactor);
    SetProportionalScaling(proportional);
}

void AS_BaseLevelElement::CreateDragProperties(DD_DragDataStore* record) const
{
    m_elementPeg->CreateLevelProperties(record->GetStore());
    PropertyStore(record->GetStore());
}

void AS_BaseLevelElement::DropProperties(DD_DragDataStore* record, bool whole)
{
    CPersistentStore& store = record->GetStore();
    // CreateDragProperties writes the peg's part ahead of the element block, so it has to be taken
    // from the record before PropertyLoad reads on.
    if (store.GetFileVersion() >= kVersionElementPeg)
        m_elementPeg->DropLevelProperties(store, whole);
    PropertyLoad(store, true, whole);
}

void AS_BaseLevelElement::CloneCore(AS_BaseLevelElement* destination)
{
    AS_DopeSheetLevelObj::CloneCore(destination);
    destination->ClonePegCore(this);
}

void AS_BaseLevelElement::CloneData(AS_BaseLevelElement* destination) const
{
    destination->m_rotationPivot = m_rotationPivot;
    destination->m_scalePivot = m_scalePivot;
    destination->m_elementType = m_elementType;
    destination->m_deformable = m_deformable;
}
