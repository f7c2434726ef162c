#include "Service/Scene/AS_DopeSheetLevelObj.h"

AS_DopeSheetLevelObj::AS_DopeSheetLevelObj(const AS_DopeSheetLevelType& kind)
    : m_kind(kind)
{}

AS_DopeSheetLevelObj::AS_DopeSheetLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind)
    : m_id(id)
    , m_kind(kind)
{}

AS_DopeSheetLevelObj::~AS_DopeSheetLevelObj() = default;
