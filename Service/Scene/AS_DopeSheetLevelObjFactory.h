#pragma once

// The level factory: a new level of a kind over new shared data of that
// name and id. Stateless; the set of kinds is fixed here.

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_DopeSheetLevelObj;
class AS_DSLevelInfo;
class DD_DragFileDescriptor;
class DD_DragLevelDescriptor;
class DD_DropMode;
class DD_SharedCellsBankList;
class QV_TemplateNode;

class AS_DopeSheetLevelObjFactory
{
public:
    static AS_DopeSheetLevelObjFactory _instance;

    // The extra integers: a peg's or bone's duration (a); a camera's range
    // (a, 0 takes 10), width (b) and height (c). Null for kinds without a
    // class here (6 and any other value). The caller owns the level.
    AS_DopeSheetLevelObj* CreateLevel(const AS_DopeSheetLevelType& kind, const UT_String& name,
                                      const DopeSheetLevelId& id, int a = 0, int b = 0, int c = 0) const;
    // An effect level (kind 7) over the effect of an AS_DSEffectLevelInfo,
    // which it then owns; any other kind or record as above, the record's
    // effect left to the caller.
    AS_DopeSheetLevelObj* CreateLevel(const AS_DopeSheetLevelType& kind, const UT_String& name,
                                      const DopeSheetLevelId& id, const AS_DSLevelInfo& info) const;
    // The level a dragged library file makes: sound, bitmap or media link
    // level; null for any other file.
    AS_DopeSheetLevelObj* CreateLevel(const DD_DragFileDescriptor& descriptor, const UT_String& name,
                                      const DopeSheetLevelId& id) const;
    // The level a dragged level's descriptor names, by the descriptor's
    // class; null for none or a class that names no kind.
    AS_DopeSheetLevelObj* CreateLevel(const DD_DragLevelDescriptor* descriptor, const UT_String& name,
                                      const DopeSheetLevelId& id) const;
    // A parameter group (kind 8) of the given group type; null for any
    // other kind.
    AS_DopeSheetLevelObj* CreateGroup(const AS_DopeSheetLevelType& kind, const AS_ParamGroupLevel::GroupType& group,
                                      const UT_String& name, const DopeSheetLevelId& id) const;

    // One library file dropped into an existing level at a frame: media
    // link, sound and bitmap levels take it; changed tells how many frames
    // the drop wrote (0 when it fails, but see DropBitmapSequence).
    static bool DropTemplateToLevel(const QV_TemplateNode* node, const DD_DragFileDescriptor& descriptor,
                                    AS_DopeSheetLevelObj* level, int frame, const DD_DropMode& mode,
                                    unsigned& changed, DD_SharedCellsBankList& banks);
    static bool DropSoundSequence(const QV_TemplateNode* node, AS_DopeSheetLevelObj* level, int frame,
                                  const DD_DropMode& mode, unsigned& changed);
    // A picture decoded from the file becomes a new drawing shown at the
    // frame; a frame that shows a loaded drawing takes none (changed is
    // then left alone).
    static bool DropBitmapSequence(const QV_TemplateNode* node, AS_DopeSheetLevelObj* level, int frame,
                                   const DD_DropMode& mode, unsigned& changed, DD_SharedCellsBankList& banks);
};
