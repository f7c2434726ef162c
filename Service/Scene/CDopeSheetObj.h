#pragma once

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>

class AS_DopeSheetLevelObj;

// A scene (exposure sheet) of an animation set. So far it knows its id, its
// name and its levels; only the id and name are stored.
class CDopeSheetObj : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 2;

    CDopeSheetObj();
    explicit CDopeSheetObj(AS_DopeSheetId id);
    ~CDopeSheetObj() override;

    AS_DopeSheetId GetId() const { return m_id; }
    const UT_String& GetName() const { return m_name; }
    void SetName(const UT_String& name) { m_name = name; }
    AS_SPCompositionOrder* GetSPCompositionOrder() { return &m_spOrder; }

    // The scene takes the level; a null level adds nothing. Always true.
    bool AddLevel(AS_DopeSheetLevelObj* level, bool noteLevel = false);
    AS_DopeSheetLevelObj* GetLevelPtr(DopeSheetLevelId id) const;
    bool IsLevelIdExist(DopeSheetLevelId id) const;
    // Whether a level of the scene has this name, ignoring letter case.
    bool CheckLevelName(const UT_String& name) const;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    AS_DopeSheetId m_id = 0;
    UT_String m_name;
    AS_SPCompositionOrder m_spOrder;
    std::map<DopeSheetLevelId, std::unique_ptr<AS_DopeSheetLevelObj>> m_levels;
};
