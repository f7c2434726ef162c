/*
 * Builds dope sheet levels from a kind value, an info record or a dragged descriptor, and writes
 * dropped library files into levels that already exist. The switch over the kind in the integer
 * overload is the centre: the descriptor overloads translate a class into a kind and go through
 * it, and the info overload does so unless it has an effect to hand over. DropTemplateToLevel
 * chooses by the target's level type instead, and the sound and bitmap helpers check their
 * arguments again before they write to the level. Creation reports failure as null, drops as
 * false.
 */
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DSLevelInfo.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Templates/Nodes/QV_Node.h"

#include <memory>
#include <utility>

AS_DopeSheetLevelObjFactory AS_DopeSheetLevelObjFactory::_instance;

AS_DopeSheetLevelObj* AS_DopeSheetLevelObjFactory::CreateLevel(const AS_DopeSheetLevelType& kind,
                                                               const UT_String& name, const DopeSheetLevelId& id,
                                                               int a, int b, int c) const
{
    switch (kind) {
    case eVectorDrawingLevel:
        return AS_VectorGraphicLevelObj::BuildLevel(name, id);
    case eBitmapLevel:
        return AS_BitmapLevelObj::BuildLevel(name, id);
    case eSoundLevel:
        return AS_SoundLevel::BuildLevel(name, id);
    case ePegLevel:
        return AS_PegLevelObj::BuildPeg(name, id, a);
    case eCameraLevel:
        // Only the camera replaces a zero: the descriptor overload passes 0, 0, 0, which builds a
        // camera of range 10, width 0 and height 0, while a peg or bone receives its 0 unchanged.
        return AS_CameraLevelObj::BuildCamera(name, id, a == 0 ? 10 : a, b, c);
    case eMediaLinkLevel:
        return AS_MediaLinkLevelObj::BuildLevel(name, id);
    case eEffectLevel:
        // A kind alone carries no effect, so the builder gets a null one; the info overload is the
        // way to supply it.
        return AS_EffectLevel::BuildLevel(name, id, nullptr);
    case eParameterGroupLevel:
        // The group type cannot be passed through the integers, so this path uses eByKind;
        // CreateGroup takes an explicit type.
        return AS_ParamGroupLevel::BuildLevel(name, id, AS_ParamGroupLevel::eByKind);
    case ePageLevel:
        return AS_PageLevelObj::BuildLevel(name, id);
    case eSkeletonLevel:
        return AS_SkeletonLevelObj::BuildSkeletonLevel(name, id);
    case eBoneLevel:
        return AS_BoneLevelObj::BuildBone(name, id, a);
    // Kinds may come from stored int32 values, so a number outside the enum must end here rather
    // than reach a builder.
    default:
        return nullptr;
    }
}

AS_DopeSheetLevelObj* AS_DopeSheetLevelObjFactory::CreateLevel(const AS_DopeSheetLevelType& kind,
                                                               const UT_String& name, const DopeSheetLevelId& id,
                                                               const AS_DSLevelInfo& info) const
{
    // Both the record's class and the kind must fit before the effect is passed on. An effect kind
    // with some other record falls through to the integer overload and gets a null effect.
    if (const auto* effect = dynamic_cast<const AS_DSEffectLevelInfo*>(&info); effect && kind == eEffectLevel)
        return AS_EffectLevel::BuildLevel(name, id, effect->GetEffect());
    return CreateLevel(kind, name, id, 0, 0, 0);
}

AS_DopeSheetLevelObj* AS_DopeSheetLevelObjFactory::CreateGroup(const AS_DopeSheetLevelType& kind,
                                                               const AS_ParamGroupLevel::GroupType& group,
                                                               const UT_String& name,
                                                               const DopeSheetLevelId& id) const
{
    return kind == eParameterGroupLevel ? AS_ParamGroupLevel::BuildLevel(name, id, group) : nullptr;
}

namespace {
// dynamic_cast of a null pointer yields null, so a null descriptor fails each test and the lookup
// ends in null without a check of its own.
template <class Descriptor>
bool IsDescribedBy(const DD_DragLevelDescriptor* descriptor)
{
    return dynamic_cast<const Descriptor*>(descriptor) != nullptr;
}
} // namespace

AS_DopeSheetLevelObj* AS_DopeSheetLevelObjFactory::CreateLevel(const DD_DragLevelDescriptor* descriptor,
                                                               const UT_String& name,
                                                               const DopeSheetLevelId& id) const
{
    using Test = bool (*)(const DD_DragLevelDescriptor*);
    // Order matters: the first matching row wins, and dynamic_cast also accepts derived classes.
    // If one listed descriptor derives from another, its row has to come before its base's.
    static const std::pair<Test, AS_DopeSheetLevelType> kinds[] = {
        {&IsDescribedBy<DD_DragVectorLevelDescriptor>, eVectorDrawingLevel},
        {&IsDescribedBy<DD_DragPageLevelDescriptor>, ePageLevel},
        {&IsDescribedBy<DD_DragBitmapLevelDescriptor>, eBitmapLevel},
        {&IsDescribedBy<DD_DragMediaLinkLevelDescriptor>, eMediaLinkLevel},
        {&IsDescribedBy<DD_DragSoundLevelDescriptor>, eSoundLevel},
        {&IsDescribedBy<DD_DragCameraLevelDescriptor>, eCameraLevel},
        {&IsDescribedBy<DD_DragPegLevelDescriptor>, ePegLevel},
        {&IsDescribedBy<DD_DragEffectLevelDescriptor>, eEffectLevel},
        {&IsDescribedBy<DD_DragParamGroupLevelDescriptor>, eParameterGroupLevel},
        {&IsDescribedBy<DD_DragSkeletonLevelDescriptor>, eSkeletonLevel},
        {&IsDescribedBy<DD_DragBoneLevelDescriptor>, eBoneLevel},
    };
    for (const auto& [test, kind] : kinds)
        if (test(descriptor))
            return _instance.CreateLevel(kind, name, id, 0, 0, 0);
    return nullptr;
}

AS_DopeSheetLevelObj* AS_DopeSheetLevelObjFactory::CreateLevel(const DD_DragFileDescriptor& descriptor,
                                                               const UT_String& name,
                                                               const DopeSheetLevelId& id) const
{
    if (dynamic_cast<const DD_DragSoundFileDescriptor*>(&descriptor))
        return CreateLevel(eSoundLevel, name, id);
    if (dynamic_cast<const DD_DragImageFileDescriptor*>(&descriptor))
        return CreateLevel(eBitmapLevel, name, id);
    if (dynamic_cast<const DD_DragMovieFileDescriptor*>(&descriptor))
        return CreateLevel(eMediaLinkLevel, name, id);
    return nullptr;
}

bool AS_DopeSheetLevelObjFactory::DropTemplateToLevel(const QV_TemplateNode* node, const DD_DragFileDescriptor&,
                                                      AS_DopeSheetLevelObj* level, int frame,
                                                      const DD_DropMode& mode, unsigned& changed,
                                                      DD_SharedCellsBankList& banks)
{
    // The switch reads the level and the media link branch dereferences the node, so null must be
    // stopped first.
    if (!node || !level) {
        changed = 0;
        return false;
    }
    switch (level->GetLevelType()) {
    case eMediaLinkLevel:
        changed = 0;
        // The static_cast relies on the level type being fixed by the class. changed is cleared
        // first, so a DropMedia that fails without writing it still leaves 0.
        return static_cast<AS_MediaLinkLevelObj*>(level)->DropMedia(*node, frame, mode, changed);
    case eSoundLevel:
        return DropSoundSequence(node, level, frame, mode, changed);
    case eBitmapLevel:
        return DropBitmapSequence(node, level, frame, mode, changed, banks);
    default:
        changed = 0;
        return false;
    }
}

bool AS_DopeSheetLevelObjFactory::DropSoundSequence(const QV_TemplateNode* node, AS_DopeSheetLevelObj* level,
                                                    int frame, const DD_DropMode& mode, unsigned& changed)
{
    changed = 0;
    auto* sound = dynamic_cast<AS_SoundLevel*>(level);
    // A negative frame has to be refused before the cast below: -1 would turn into 4294967295 as a
    // 32-bit unsigned. The level's class is tested here since this method can also be called
    // directly.
    if (!node || !sound || frame < 0)
        return false;
    const std::vector<unsigned char> bytes = node->CloneFileBuffer();
    if (bytes.empty())
        return false;
    return sound->DropSound(bytes.data(), unsigned(bytes.size()), node->GetName(), unsigned(frame), mode, changed);
}


bool AS_DopeSheetLevelObjFactory::DropBitmapSequence(const QV_TemplateNode* node, AS_DopeSheetLevelObj* level,
                                                     int frame, const DD_DropMode& mode, unsigned& changed,
                                                     DD_SharedCellsBankList& banks)
{
    auto* bitmaps = dynamic_cast<AS_BitmapLevelObj*>(level);
    if (!node || !bitmaps || frame < 0) {
        changed = 0;
        return false;
    }
    // This test has to stay ahead of the reset of changed. A drawing entry whose GetDrawingObj is
    // null does not count as occupied, so the drop goes on.
    if (AS_DopeSheetDrawingObj* shown = bitmaps->GetDrawing(unsigned(frame)))
        if (shown->GetDrawingObj())
            return false;
    changed = 0;
    const std::vector<unsigned char> bytes = node->CloneFileBuffer();
    if (bytes.empty())
        return false;
    BM_StoredBitmap stored(UT_W2S(node->GetFileExtension()).c_str(), 0);
    stored.Allocate(std::uint32_t(bytes.size()));
    if (!stored.CopyBuffer(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size())))
        return false;
    BM_System* system = BM_System::GetInstance();
    BM_Bitmap* bitmap = system ? system->Load(stored, 32) : nullptr;
    // Decoding comes before DropDrawing, so a file that cannot be read as a picture adds nothing
    // to the level and leaves changed at 0.
    if (!bitmap)
        return false;
    bitmaps->DropDrawing(new GR_BitmapDrawingObj(new BM_QVXBitmap(bitmap)), unsigned(frame), mode, banks);
    // With eDrawingsOnly the call returns true while changed stays 0, so a caller cannot take true
    // to mean that a frame was written.
    if (mode.GetWriteMode() != DD_DropMode::eDrawingsOnly)
        changed = 1;
    return true;
}
