#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

CVN_REGISTER_STORED_CLASS(CDopeSheetObj, "DopeSheet", CDopeSheetObj::kTypeId)

void CDopeSheetObj::Load(CPersistentStore& store)
{
    store >> m_id >> m_name;
}

PL_FileSpec CDopeSheetObj::GetRootDir() const
{
    if (!m_projectFolder.IsValid())
        return PL_FileSpec();
    return PL_FileSpec(m_projectFolder.GetFilePath() + "/" + UT_FormatMessage("Scene-%03d", static_cast<int>(m_id)));
}

void CDopeSheetObj::Store(CPersistentStore& store) const
{
    store << m_id << m_name;
}
