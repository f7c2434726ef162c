// The level interface's drag forms, forwarded to each kind's own.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"

// The interface's default form: a level kind that does not override it gives a null sequence, so a
// caller has to test the result before using it.
CPersistentObjBase* AS_DopeSheetLevelObj::CreateSequence(long, long, DB_RegisterObjList&, const DD_DragMode&,
                                                         const AS_DopeSheetId&, DD_DragBmpList*)
{
    return nullptr;
}

// The default refuses the drop without touching any argument; false is the same answer the
// overriding kinds give when they turn a payload down.
bool AS_DopeSheetLevelObj::DropSequence(long, long, CPersistentObjBase&, const DD_DropMode&, DD_SharedCellsBankList&,
                                        DB_RegisterObjList&, bool, const AS_DopeSheetId&, AS_SPCompositionOrder&,
                                        CAnimationSetObj*, UT_ComplexCommand*, std::set<UT_String>&,
                                        DD_DragObject::TemplateImageBufferStruct*)
{
    return false;
}

// Defines both interface forms for one level kind. CreateCall and DropCall are pasted into the
// bodies, so they must use the parameter names written here (start, count, mode, registered and so
// on), and they reach the kind's own overload because it takes fewer arguments. The casts to void
// cover the parameters that a given kind leaves out. Parameters without a name here, such as the
// composition order and the command, cannot be forwarded until they are given one.
#define CVN_FORWARD_DRAG_FORMS(Level, CreateCall, DropCall)                                                            \
    CPersistentObjBase* Level::CreateSequence(long start, long count, DB_RegisterObjList& registered,                 \
                                              const DD_DragMode& mode, const AS_DopeSheetId& scene,                   \
                                              DD_DragBmpList* bitmaps)                                                 \
    {                                                                                                                  \
        (void)start, (void)count, (void)registered, (void)scene, (void)bitmaps;                                        \
        return CreateCall;                                                                                             \
    }                                                                                                                  \
    bool Level::DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,           \
                             DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool,                     \
                             const AS_DopeSheetId& scene, AS_SPCompositionOrder&, CAnimationSetObj*,                  \
                             UT_ComplexCommand*, std::set<UT_String>&, DD_DragObject::TemplateImageBufferStruct* image) \
    {                                                                                                                  \
        (void)start, (void)count, (void)banks, (void)registered, (void)scene, (void)image;                             \
        return DropCall;                                                                                               \
    }

// The kinds differ in what they take. Pegs, bones and cameras create from a start frame alone,
// narrowed to int, and drop from a pointer; effects and media links also take the count and drop
// from a reference. The sound kind needs a DD_DragDataStore: its cast is tested first, and the &&
// keeps the second cast from being dereferenced when the payload is of another class, so such a
// drop returns false. Its own result is turned into a bool by comparing it with 0.
CVN_FORWARD_DRAG_FORMS(AS_PegLevelObj, CreateSequence(int(start), mode),
                       DropSequence(start, count, &sequence, mode, registered, scene))
CVN_FORWARD_DRAG_FORMS(AS_BoneLevelObj, CreateSequence(int(start), mode),
                       DropSequence(start, count, &sequence, mode, registered, scene))
CVN_FORWARD_DRAG_FORMS(AS_CameraLevelObj, CreateSequence(int(start), mode),
                       DropSequence(int(start), &sequence, mode))
CVN_FORWARD_DRAG_FORMS(AS_EffectLevel, CreateSequence(start, count, mode),
                       DropSequence(start, count, sequence, mode))
CVN_FORWARD_DRAG_FORMS(AS_MediaLinkLevelObj, CreateSequence(start, count, mode),
                       DropSequence(start, count, sequence, mode, registered, scene))
CVN_FORWARD_DRAG_FORMS(AS_SoundLevel, CreateSequence(start, count, registered, mode),
                       dynamic_cast<DD_DragDataStore*>(&sequence)
                           && DropSequence(start, count, *dynamic_cast<DD_DragDataStore*>(&sequence), mode, banks,
                                           registered, image) != 0)

#undef CVN_FORWARD_DRAG_FORMS
