#include "Service/Scene/AS_MediaManager.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/CAnimationSetObj.h"

AS_MediaManager* AS_MediaManager::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetMediaManager() : nullptr;
}

CDopeSheetObj* AS_MediaManager::Find(const AS_DopeSheetId&) const
{
    return nullptr;
}

const QV_TemplateNode* AS_MediaManager::FindTemplateNode(const UT_Id&) const
{
    return nullptr;
}

void AS_MediaManager::SetMediaManager(AS_DopeSheetLevelObj*) {}

void AS_MediaManager::SetMediaManager(CDopeSheetObj*) {}

void AS_MediaManager::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(0);
}

void AS_MediaManager::Load(CPersistentStore& store)
{
    int count = 0;
    store >> count;
    // No media object kind is known yet: a block that lists any cannot be read.
    if (count > 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}
