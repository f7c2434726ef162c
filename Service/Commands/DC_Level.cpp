#include "Service/Commands/DC_Level.h"

#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>

namespace DC_Level {

AS_DopeSheetLevelObj* DC_CreateLevel(CDopeSheetObj* scene, unsigned int count, const UT_String& name,
                                     const AS_DopeSheetLevelType& type, int arg, std::vector<DopeSheetLevelId>& ids,
                                     std::vector<AS_CommonLevelId>& commonIds)
{
    if (!scene)
        return nullptr;
    const std::size_t idsBefore = ids.size(), commonsBefore = commonIds.size();
    ids.reserve(idsBefore + count);
    commonIds.reserve(commonsBefore + count);
    // Levels made before a failure are taken out again, so that a null
    // answer leaves the scene as it was.
    auto fail = [&]() -> AS_DopeSheetLevelObj* {
        for (std::size_t i = idsBefore; i < ids.size(); ++i)
            scene->DeleteLevel(ids[i], false);
        ids.resize(idsBefore);
        commonIds.resize(commonsBefore);
        return nullptr;
    };
    AS_DopeSheetLevelObj* first = nullptr;
    for (unsigned int n = 0; n < count; ++n) {
        const UT_String unique = scene->UniqLevelName(name);
        if (unique.empty()) {
            UT_ErrorMessage(UT_String(QCoreApplication::translate(
                "DC_Level", "Unable to create the level(s) using the given name.\n[E1027]")));
            return fail();
        }
        int width = 0, height = 0;
        if (type == eCameraLevel && scene->GetDefaultCamera()) {
            width = static_cast<int>(scene->GetDefaultCamera()->GetWidth());
            height = static_cast<int>(scene->GetDefaultCamera()->GetHeight());
        }
        AS_DopeSheetLevelObj* level =
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(type, unique, scene->GetNextLevelId(), arg, width, height);
        if (!level)
            return fail();
        if (!first)
            first = level;
        ids.push_back(level->GetLevelId());
        commonIds.push_back(level->GetCommonLevelId());
        scene->AddLevel(level, false);
        if (type == ePegLevel)
            if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
                order->SetSceneVisible(order->GetIdxFromLevelId(level->GetLevelId()), false);
    }
    return first;
}

bool DC_CloneLevel(CDopeSheetObj* scene, const DopeSheetLevelId& level, DopeSheetLevelId& newLevel, bool withData)
{
    newLevel = scene ? scene->CloneLevel(level, AS_NoLevelId, withData) : AS_NoLevelId;
    return newLevel != AS_NoLevelId;
}

void DC_BuildCommonLevelIds(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> levels,
                            std::vector<AS_CommonLevelId>& commonIds)
{
    for (const DopeSheetLevelId id : levels) {
        const AS_DopeSheetLevelObj* level = scene.GetLevelPtr(id);
        if (!level)
            continue;
        const AS_CommonLevelId common = level->GetCommonLevelId();
        if (std::find(commonIds.begin(), commonIds.end(), common) == commonIds.end())
            commonIds.push_back(common);
    }
}

} // namespace DC_Level
