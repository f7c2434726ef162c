/*
 * Implements a keyframed transform level whose curves sit in a shared AS_CommonPegLevel, while
 * first key frame and other placement stay with the level. Storing and loading mirror each other:
 * the clonable base goes first, then PropertyStore or PropertyLoad, and drag records reuse that
 * same pair. Matrix queries all go through ComposePegMatrix with different flags. Edits to the
 * shared curves take frames counted from the level's first key frame, so scene frames are
 * converted before they are passed on.
 */
#include "Service/Scene/AS_PegLevelObj.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/DragDrop/DD_DropMode.h"

#include <algorithm>

#include <typeinfo>

CVN_REGISTER_STORED_CLASS(AS_PegLevelObj, "AS_PegLevelObj", AS_PegLevelObj::kTypeId)

AS_PegLevelObj* AS_PegLevelObj::BuildPeg(const UT_String& name, DopeSheetLevelId id, int duration)
{
    return new AS_PegLevelObj(id, new AS_CommonPegLevel(name, id, duration), ePegLevel);
}

AS_PegLevelObj* AS_PegLevelObj::BuildRestingPeg(const UT_String& name, DopeSheetLevelId id, int duration)
{
    // Built one frame long so that the default curves span only the first frame; the duration is
    // widened afterwards. A zero or negative duration becomes 1.
    AS_PegLevelObj* peg = BuildPeg(name, id, 1);
    peg->SetKeyframeDuration(std::max(1, duration));
    return peg;
}

AS_PegLevelObj::AS_PegLevelObj()
    : AS_ClonableLevel(nullptr, ePegLevel)
{}

AS_PegLevelObj::AS_PegLevelObj(const AS_DopeSheetLevelType& kind)
    : AS_ClonableLevel(nullptr, kind)
{}

AS_PegLevelObj::AS_PegLevelObj(DopeSheetLevelId id, AS_CommonPegLevel* shared, const AS_DopeSheetLevelType& kind)
    : AS_ClonableLevel(shared, id, kind)
{}

AS_CommonPegLevel* AS_PegLevelObj::GetCommon() const
{
    // Every function access passes here: the exact type answers without
    // the walk of a cast.
    AS_CommonLevel* common = AS_ClonableLevel::GetCommon();
    // The null test must come first, since typeid on a dereferenced null pointer throws. A class
    // derived from AS_CommonPegLevel fails this exact comparison and is found by the dynamic_cast
    // below; any other kind gives null.
    if (common && typeid(*common) == typeid(AS_CommonPegLevel))
        return static_cast<AS_CommonPegLevel*>(common);
    return dynamic_cast<AS_CommonPegLevel*>(common);
}

// Stored forms

void AS_PegLevelObj::PropertyStore(CPersistentStore& store) const
{
    // These values are placeholders that PropertyLoad reads and drops. Their number, order and
    // types (twelve floats, int, three doubles, int, bool) must match the reads there, or
    // everything after them is read from the wrong place.
    if (store.GetFileVersion() >= kVersionLegacyFields) {
        for (int i = 0; i < 12; ++i)
            store << 0.0f;
        store << 0 << 0.0 << 1.0 << 1.0 << 0 << false;
    }
    PegPropertyStore(store);
}

void AS_PegLevelObj::PropertyLoad(CPersistentStore& store, bool drop, bool whole)
{
    if (store.GetFileVersion() >= kVersionLegacyFields) {
        float point = 0.0f;
        for (int i = 0; i < 12; ++i)
            store >> point;
        int value = 0;
        double real = 0.0;
        bool flag = false;
        store >> value >> real >> real >> real >> value >> flag;
    }
    PegPropertyLoad(store, drop, whole);
}

void AS_PegLevelObj::LoadLevel(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    // GetCommon() is null both when no shared data was loaded and when it is of another kind, so
    // one test refuses both before the peg record is read.
    if (!GetCommon())
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

void AS_PegLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_PegLevelObj::Load(CPersistentStore& store)
{
    LoadLevel(store);
    PropertyLoad(store, false, true);
}

void AS_PegLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_PegLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store, false, true);
}

// Matrices

void AS_PegLevelObj::GetMatrix(VS_Matrix& matrix, double frame, bool withOrientRotation)
{
    ComposePegMatrix(matrix, frame, withOrientRotation, true, false);
}

void AS_PegLevelObj::GetTranslationRotationMatrix(VS_Matrix& matrix, double frame)
{
    ComposePegMatrix(matrix, frame, false, false, false);
}

void AS_PegLevelObj::GetInvTranslationRotationMatrix(VS_Matrix& matrix, double frame)
{
    ComposePegMatrix(matrix, frame, false, false, true);
}

// Copies

AS_ClonableLevel* AS_PegLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    // The clone gets the same shared pointer, so editing the curves through one shows in the
    // other. ClonePegCore is called on the new level with this one as source, while CloneCore and
    // ClonePegData are called on the source with the new level as target.
    auto* clone = new AS_PegLevelObj(id, GetCommon(), ePegLevel);
    CloneCore(clone);
    clone->ClonePegCore(this);
    if (withData)
        ClonePegData(clone);
    return clone;
}

AS_ClonableLevel* AS_PegLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool)
{
    // Unlike Clone, this builds new shared data from the current one under the new name and id.
    // The unnamed flag is ignored: the peg data is copied in any case.
    auto* copy = new AS_PegLevelObj(id, new AS_CommonPegLevel(name, id, GetCommon()), ePegLevel);
    CloneCore(copy);
    copy->ClonePegCore(this);
    ClonePegData(copy);
    return copy;
}

// Cells

void AS_PegLevelObj::CreateCells(int frame, bool insert, int count)
{
    AS_CommonPegLevel* shared = GetCommon();
    if (!insert || !shared)
        return;
    // With first key 10 and duration 5, inserting 3 cells at frame 4 moves the first key to 13. At
    // frame 12 it calls CreateFrames(2, 3) and resequences to 8 frames. At frame 15 or later
    // nothing changes.
    const int f = GetFirstKeyframe();
    const int n = GetKeyframeDuration();
    if (frame < f) {
        GetProperties().firstKeyframe += count;
    } else if (frame < f + n) {
        shared->CreateFrames(frame - f, count);
        shared->ResequenceFunctions(count + n, true);
    }
}

void AS_PegLevelObj::DeleteCells(int frame, int count, const DD_DropMode& mode)
{
    DeletePegCells(frame, count, mode);
}

// Dragging and dropping

DD_DragOffset* AS_PegLevelObj::CreateSequence(int first, const DD_DragMode& mode) const
{
    // The offset is the distance from the drag's start to the first key: first key 12 dragged from
    // frame 10 gives 2. Undo uses a fixed marker in its place.
    return new DD_DragOffset(mode.IsForUndo() ? UNDO_COMMAND_OFFSET : GetFirstKeyframe() - first);
}

DD_DragDataStore* AS_PegLevelObj::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    if (const AS_CommonPegLevel* shared = GetCommon())
        shared->CreateLevelProperties(record->GetStore());
    PropertyStore(record->GetStore());
    return record;
}

void AS_PegLevelObj::DropProperties(DD_DragDataStore* record, bool whole)
{
    // Reads the parts in the order CreateLevelProperties wrote them: drag properties, shared data,
    // then the peg's own record.
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    if (AS_CommonPegLevel* shared = GetCommon())
        shared->DropLevelProperties(record->GetStore(), whole);
    PropertyLoad(record->GetStore(), true, whole);
}

bool AS_PegLevelObj::DropSequence(long first, long count, const CPersistentObjBase* dropped, const DD_DropMode& mode,
                                  DB_RegisterObjList& registered, const AS_DopeSheetId& sceneId)
{
    // A mode without a peg function leaves the level untouched, yet the call still returns true.
    if (mode.IsAnyPegFunction())
        DropPegSequence(GetCommon(), first, count, dropped, mode.IsSequenceOffset(), mode, registered, sceneId);
    return true;
}
