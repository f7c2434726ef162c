#pragma once

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

// A level of a scene: one column of the exposure sheet. So far it knows
// its id, its kind and its name.
class AS_DopeSheetLevelObj
{
public:
    explicit AS_DopeSheetLevelObj(const AS_DopeSheetLevelType& kind);
    AS_DopeSheetLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind);
    virtual ~AS_DopeSheetLevelObj();

    DopeSheetLevelId GetLevelId() const { return m_id; }
    AS_DopeSheetLevelType GetLevelType() const { return m_kind; }
    virtual UT_String GetLevelName() const { return m_name; }
    virtual void SetLevelName(const UT_String& name) { m_name = name; }

private:
    DopeSheetLevelId m_id = AS_NoLevelId;
    AS_DopeSheetLevelType m_kind;
    UT_String m_name;
};
