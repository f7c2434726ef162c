#include "Service/Scene/AS_PageLevelObj.h"

#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(AS_PageLevelObj, "AS_PageLevelObj", AS_PageLevelObj::kTypeId)

AS_PageLevelObj* AS_PageLevelObj::BuildLevel(const UT_String& name, const DopeSheetLevelId& id)
{
    return new AS_PageLevelObj(id, new AS_CommonPageLevel(name, id));
}

AS_PageLevelObj::AS_PageLevelObj()
    : AS_DrawingLevelObj(ePageLevel)
{}

AS_PageLevelObj::AS_PageLevelObj(const DopeSheetLevelId& id, AS_CommonPageLevel* shared, AS_CommonPegLevel* source)
    : AS_DrawingLevelObj(id, ePageLevel, shared, source)
{}

AS_ClonableLevel* AS_PageLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData)
{
    auto* shared = new AS_CommonPageLevel(name, id);
    auto* copy = new AS_PageLevelObj(id, shared, GetCommonPegLevel());
    CloneCore(copy);
    if (withData) {
        CloneData(copy);
        if (GetCommon())
            shared->CloneDrawings(GetCommon());
    }
    return copy;
}

AS_ClonableLevel* AS_PageLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    auto* clone = new AS_PageLevelObj(id, dynamic_cast<AS_CommonPageLevel*>(GetCommon()));
    CloneCore(clone);
    if (withData)
        CloneData(clone);
    return clone;
}

void AS_PageLevelObj::InitDrawing(const DopeSheetDrawingId& id)
{
    AS_CommonDrawingLevel* shared = GetCommon();
    AS_DopeSheetDrawingObj* record = shared ? shared->GetDrawing(id) : nullptr;
    if (!record)
        return;
    // The page style's default page file (core setting 68 off) is read by the
    // database manager's page operations once they load pages into levels;
    // until then every new page starts empty.
    record->SetDrawingObj(new GR_PageObj);
}
