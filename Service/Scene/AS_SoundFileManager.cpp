#include "Service/Scene/AS_SoundFileManager.h"

#include "Service/Scene/CAnimationSetObj.h"

AS_SoundFileManager* AS_SoundFileManager::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetSoundFileManager() : nullptr;
}

PL_FileSpec AS_SoundFileManager::GetSoundFolder() const
{
    if (!m_rootDirectory.IsValid())
        return PL_FileSpec();
    PL_FileSpec folder = m_rootDirectory;
    folder.Add(UT_String("Sound"));
    return folder;
}

void AS_SoundFileManager::SaveAllSoundFiles(bool createFolder)
{
    PL_FileSpec folder = GetSoundFolder();
    if (createFolder && folder.IsValid() && !folder.IsFolder())
        folder.CreateFolder();
}
