#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <vector>

class CDopeSheetObj;

// The animation set: a project's scenes and the undo history of its edits.
// So far it holds its name, its scenes and the file version it was read in.
class CAnimationSetObj : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 1;

    // The current animation set, set and cleared by the project document.
    static CAnimationSetObj* s_pAS;

    CAnimationSetObj();
    ~CAnimationSetObj() override;

    UT_UndoRedoManager* GetUndoRedoManager() { return &m_undo; }
    UT_String Get_AnimationSet_Name() const { return m_name; }
    void Set_AnimationSet_Name(const UT_String& name) { m_name = name; }

    CDopeSheetObj* AddDopeSheet(const UT_String& name);
    CDopeSheetObj* GetCurrentDopeSheet() const { return m_current; }
    void SetCurrentDopeSheet(CDopeSheetObj* scene) { m_current = scene; }
    std::size_t GetDopeSheetCount() const { return m_scenes.size(); }
    CDopeSheetObj* GetDopeSheet(std::size_t index) const { return m_scenes[index].get(); }

    // 76 at construction, the file's version after Load, 76 again after Store.
    int GetFileVersion() const { return m_fileVersion; }
    // The extension of the file the set is opened from; Load consults it.
    void SetFileExtension(const UT_String& extension) { m_extension = extension; }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    UT_UndoRedoManager m_undo;
    UT_String m_name;
    UT_String m_extension;
    std::vector<std::unique_ptr<CDopeSheetObj>> m_scenes;
    CDopeSheetObj* m_current = nullptr;
    mutable int m_fileVersion = 76;
};
