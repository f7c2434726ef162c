#pragma once

// AS_SoundFileManager: the sound files of a project, kept in its "Sound"
// folder. So far the project holds no sound: the manager knows the project
// folder and makes the sound folder when a save asks for it.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

class AS_SoundFileManager
{
public:
    // The manager of the current project (CAnimationSetObj::s_pAS), or null.
    static AS_SoundFileManager* GetInstance();

    void SetRootDirectory(const PL_FileSpec& folder) { m_rootDirectory = folder; }
    const PL_FileSpec& GetRootDirectory() const { return m_rootDirectory; }
    // The project folder's "Sound" folder; invalid without a project folder.
    PL_FileSpec GetSoundFolder() const;
    // Creates the sound folder when it is missing and createFolder is set.
    void SaveAllSoundFiles(bool createFolder);
    void AfterStoreCompleted() {}

private:
    PL_FileSpec m_rootDirectory;
};

// Sounds attached to single drawings; they last as long as the project
// object and are not stored with it.
class AS_SoundAnnotationsManager
{
public:
    void clear() {}
};
