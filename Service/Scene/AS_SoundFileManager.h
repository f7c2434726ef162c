#pragma once

// AS_SoundFileManager: every sound of a project, kept in its "Sound" folder
// with a preview image beside each. Names are unique within the project;
// sounds are found by name or by content, made from files, from memory and
// from the folder, saved with the project and forgotten once nobody uses
// them.

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <memory>
#include <vector>

class AS_SoundFileManager
{
public:
    static constexpr const char* AS_SOUND_LEVEL_SUB_DIR = "Sound";

    AS_SoundFileManager() = default;
    ~AS_SoundFileManager();
    AS_SoundFileManager(const AS_SoundFileManager&) = delete;
    AS_SoundFileManager& operator=(const AS_SoundFileManager&) = delete;

    // The manager of the current project (CAnimationSetObj::s_pAS), or null.
    static AS_SoundFileManager* GetInstance();

    void SetRootDirectory(const PL_FileSpec& folder) { m_rootDirectory = folder; }
    const PL_FileSpec& GetRootDirectory() const { return m_rootDirectory; }
    // The project folder's "Sound" folder; invalid without a project folder.
    PL_FileSpec GetSoundFolder() const;

    const std::vector<UT_SharedPtr<SE_SoundData>>& GetSounds() const { return m_sounds; }
    UT_SharedPtr<SE_SoundData> Find(const UT_String& name) const;
    // The named sound when it holds these bytes, else the first that does.
    UT_SharedPtr<SE_SoundData> Find(const UT_String& name, const unsigned char* bytes, unsigned long size) const;
    // "voice.wav" becomes "voice-1.wav", then "voice-2.wav"; ".wav" becomes ".wav-1".
    void FindUniqueName(UT_String& name) const;

    // The listed sound of that name, else one opened from the sound folder;
    // null when it cannot be opened (or the name is no plain file name).
    UT_SharedPtr<SE_SoundData> CreateOpenFile(const UT_String& name);
    UT_SharedPtr<SE_SoundData> CreateWithPtr(const UT_String& name, const unsigned char* bytes, unsigned long size,
                                             bool forceNew);
    UT_SharedPtr<SE_SoundData> CreateImportedFile(const PL_FileSpec& file);

    // Saves the sounds in use with their previews and schedules the others
    // for deletion with the save; a file that cannot be written raises
    // DB_Exception, which fails the save.
    void SaveAllSoundFiles(bool createFolder);
    // After a successful save: forgets the sounds only the list holds.
    void AfterStoreCompleted();

    // The preview beside a sound file ("voice.wav" has "voice.img").
    static std::unique_ptr<DD_DragObject::TemplateImageBufferStruct>
    LoadSoundFileAssociatedImage(const PL_FileSpec& soundFile);
    // Written once as a new file of the save journal; never rewritten. One
    // that cannot be written aborts the journal and raises DB_Exception.
    static void SaveSoundFileAssociatedImage(const PL_FileSpec& soundFile,
                                             const DD_DragObject::TemplateImageBufferStruct* image);
    // Schedules the preview's deletion; false when the sound file is not there.
    static bool DeleteSoundFileAssociatedImage(const PL_FileSpec& folder, const UT_String& name);

private:
    PL_FileSpec m_rootDirectory;
    std::vector<UT_SharedPtr<SE_SoundData>> m_sounds;
};

// Sounds attached to single drawings; they last as long as the project
// object and are not stored with it.
class AS_SoundAnnotationsManager
{
public:
    // The key's sound becomes this one (the previous one is released).
    void addAnnotation(const AS_DrawingKey& key, UT_SharedPtr<SE_SoundData> sound);
    void removeAnnotation(const AS_DrawingKey& key) { m_annotations.erase(key); }
    // Present with a sound.
    bool hasAnnotation(const AS_DrawingKey& key) const;
    UT_SharedPtr<SE_SoundData> getAnnotation(const AS_DrawingKey& key) const;
    void clear() { m_annotations.clear(); }

private:
    // Scene, level, drawing, element, sub-key.
    struct KeyOrder
    {
        bool operator()(const AS_DrawingKey& a, const AS_DrawingKey& b) const;
    };
    std::map<AS_DrawingKey, UT_SharedPtr<SE_SoundData>, KeyOrder> m_annotations;
};
