#pragma once

// A stand-in for the open project as the colour model sees it: a current
// scene, an undo history and a list of scene observers, installed for one
// test. Also a palette with fixed palette and style ids.

#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class FakeProject : public CM_ProjectAccess
{
public:
    FakeProject() { m_previous = CM_ProjectAccess::Install(this); }
    ~FakeProject() override { CM_ProjectAccess::Install(m_previous); }

    bool HasProject() override { return open; }
    AS_DopeSheetId GetCurrentSceneId() override { return open ? currentScene : AS_NoDopeSheetId; }
    UT_UndoRedoManager* GetUndoRedoManager() override { return open ? &undo : nullptr; }
    void const* JoinSceneNotifications(AS_DopeSheetObserverInterface* observer) override
    {
        if (!open)
            return nullptr;
        observers.push_back(observer);
        ++joins;
        return token;
    }
    void LeaveSceneNotifications(void const* from, AS_DopeSheetObserverInterface* observer) override
    {
        left.push_back(from);
        if (from == token)
            observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
    }

    // A scene notification of the kind about the scene, to every observer.
    void Notify(int kind, AS_DopeSheetId scene)
    {
        AS_DopeSheetUpdateData data;
        data.kind = AS_DopeSheetUpdateData::enNotifKind(kind);
        data.sceneId = scene;
        for (AS_DopeSheetObserverInterface* observer : std::vector<AS_DopeSheetObserverInterface*>(observers))
            observer->OnUpdateDopeSheetObj(data);
    }

    bool open = true;
    AS_DopeSheetId currentScene = 1;
    UT_UndoRedoManager undo;
    std::vector<AS_DopeSheetObserverInterface*> observers;
    int joins = 0;
    std::vector<void const*> left;
    // Which project's notifications a join answers.
    void const* token = &undo;

private:
    CM_ProjectAccess* m_previous = nullptr;
};

// A palette of the id whose styles are the given ids, named S1, S2, ...
inline std::unique_ptr<CM_Palette> PaletteOf(std::int64_t id, std::vector<std::int64_t> const& styles,
                                             unsigned current = 0, char const* name = "P")
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << UT_String(name) << UT_Id::FromInt64(id) << current << static_cast<unsigned int>(styles.size());
    for (std::size_t i = 0; i < styles.size(); ++i)
        store << static_cast<unsigned int>(i) << UT_String("S" + std::to_string(i + 1)) << UT_Id::FromInt64(styles[i]);
    store << false << 0u;
    mem.Reset();
    auto palette = std::make_unique<CM_Palette>();
    palette->Load(store);
    return palette;
}
