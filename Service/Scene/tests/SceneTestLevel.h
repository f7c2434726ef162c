#pragma once

// A stored level kind of the tests alone, so that scene records can be
// written with levels before every level kind exists.

#include "Service/Scene/AS_DopeSheetLevelObj.h"

class SceneTestLevel : public AS_DopeSheetLevelObj
{
public:
    static constexpr unsigned short kTypeId = 9901;

    SceneTestLevel()
        : AS_DopeSheetLevelObj(eVectorDrawingLevel)
    {}
    SceneTestLevel(DopeSheetLevelId id, AS_DopeSheetLevelType kind, const char* name = "")
        : AS_DopeSheetLevelObj(id, kind)
    {
        SetLevelName(UT_String(name));
    }

    void DeleteAllFiles() override { ++filesDeleted; }
    int filesDeleted = 0;
};
