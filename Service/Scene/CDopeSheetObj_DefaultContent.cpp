// The default content of a scene: its default camera and the levels the
// product configuration asks new scenes (and loaded ones) to have.

#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QString>

#include <algorithm>

namespace {

using Config = UT_Config<UT_ConfigCore>;

UT_String TrDefault(const char* text)
{
    return DB_Messages::Translate(text);
}

// The cast also accepts classes derived from T, so levels of a subclass are counted too.
template <class T>
int CountOf(const AS_SPCompositionOrder& order)
{
    int n = 0;
    for (int i = 0; i < order.GetSize(); ++i)
        if (dynamic_cast<T*>(order.GetLevelPtr(unsigned(i))))
            ++n;
    return n;
}

} // namespace

// The early return comes before GetNextLevelId, so repeated calls use up no id; AddDefaultLevels
// relies on this and calls it every time.
void CDopeSheetObj::AddDefaultCamera(int width, int height, int range)
{
    if (m_defaultCamera)
        return;
    AS_DopeSheetLevelObj* made =
        AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eCameraLevel, TrDefault("Default"), GetNextLevelId(), range,
                                                           width, height);
    m_defaultCamera.reset(dynamic_cast<AS_CameraLevelObj*>(made));
    if (!m_currentCamera)
        m_currentCamera = m_defaultCamera.get();
}

void CDopeSheetObj::AddDefaultCamera(int width, int height)
{
    AddDefaultCamera(width, height, Config::GetInt(UT_ConfigCore::eNewSceneFrameCount, 0));
}

void CDopeSheetObj::AddDefaultLevels(int width, int height)
{
    const int drawings = Config::GetInt(UT_ConfigCore::eStartDrawingLevels, 0);
    std::vector<UT_String> names;
    UT_ConfigCore* config = UT_ConfigCore::GetInstance();
    for (int i = 0; config && i < drawings; ++i)
        names.push_back(config->GetDefaultDrawingLevelName(i));
    const std::map<int, UT_String> sounds = config ? config->GetDefaultSoundLevelsName() : std::map<int, UT_String>();
    AddDefaultLevels(width, height, Config::GetInt(UT_ConfigCore::eStartBitmapLevels, 0), sounds, drawings, names,
                     Config::GetInt(UT_ConfigCore::eStartPageLevels, 0));
}

// The counts are totals to reach, not numbers to add: with one bitmap level present and an
// imageCount of 3, two are created.
void CDopeSheetObj::AddDefaultLevels(int width, int height, int imageCount, const std::map<int, UT_String>& soundNames,
                                     int drawingCount, const std::vector<UT_String>& drawingNames, int pageCount)
{
    AddDefaultCamera(width, height, Config::GetInt(UT_ConfigCore::eNewSceneFrameCount, 0));
    // Everything below counts and places levels through the composition order; a scene without one
    // gets its default camera and no more.
    if (!m_order)
        return;
    const AS_DopeSheetLevelObjFactory& factory = AS_DopeSheetLevelObjFactory::_instance;
    for (int n = CountOf<AS_BitmapLevelObj>(*m_order); n < imageCount; ++n)
        AddLevel(factory.CreateLevel(eBitmapLevel, TrDefault("Image"), GetNextLevelId()), false);

    // Configured sound names that no sound level bears yet go, in key order,
    // first to the sound levels that bear none of them, then to new levels.
    std::vector<AS_SoundLevel*> sounds;
    for (int i = 0; i < m_order->GetSize(); ++i)
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(m_order->GetLevelPtr(unsigned(i))))
            sounds.push_back(sound);
    const auto borne = [&](const UT_String& name) {
        return std::any_of(sounds.begin(), sounds.end(), [&](AS_SoundLevel* s) { return s->GetLevelName() == name; });
    };
    // With sound levels A and X and configured names A, B and C, this holds B and C: A keeps its
    // name, X becomes B and a new level is made for C.
    std::vector<UT_String> remaining;
    for (const auto& [key, name] : soundNames)
        if (!borne(name))
            remaining.push_back(name);
    std::size_t next = 0;
    for (AS_SoundLevel* sound : sounds) {
        if (next == remaining.size())
            break;
        const bool configured = std::any_of(soundNames.begin(), soundNames.end(),
                                            [&](const auto& entry) { return entry.second == sound->GetLevelName(); });
        if (!configured)
            sound->SetLevelName(remaining[next++]);
    }
    for (; next < remaining.size(); ++next)
        AddLevel(factory.CreateLevel(eSoundLevel, remaining[next], GetNextLevelId()), false);

    // j counts the drawing levels present and is also the index of the next name: one existing
    // level and a drawingCount of 3 use names 1 and 2 and pass over name 0. last is the drawing
    // level the next new one is ordered against.
    int j = 0;
    DopeSheetLevelId last = AS_NoLevelId;
    for (int i = 0; i < m_order->GetSize(); ++i)
        if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(m_order->GetLevelPtr(unsigned(i)))) {
            ++j;
            last = drawing->GetLevelId();
        }
    for (; j < drawingCount; ++j) {
        // When the list runs out, the zero-based j supplies the number, so the third level asks
        // for "level 2".
        const UT_String name = std::size_t(j) < drawingNames.size() ? drawingNames[std::size_t(j)]
                                                                    : UT_String(TrDefault("level %1").ToQString().arg(j));
        const DopeSheetLevelId id = GetNextLevelId();
        AS_DopeSheetLevelObj* level = factory.CreateLevel(eVectorDrawingLevel, name, id);
        AddLevel(level, false);
        // The first drawing level has no earlier one to be ordered against, last being
        // AS_NoLevelId then. The indexes are looked up after AddLevel, since the new level has no
        // place in the order before it.
        if (j >= 1) {
            m_order->ReorderLevel(m_order->GetIdxFromLevelId(id), m_order->GetIdxFromLevelId(last), false);
            // Only the final level created gets this type, and only when drawingCount is at least
            // 2; if enough drawing levels exist already, the loop does not run and no element type
            // changes.
            if (j == drawingCount - 1)
                if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level))
                    element->SetElementType(AS_BaseLevelElement::enElementType_t(2));
        }
        last = id;
    }

    for (int n = CountOf<AS_PageLevelObj>(*m_order); n < pageCount; ++n) {
        AS_DopeSheetLevelObj* page = factory.CreateLevel(ePageLevel, UT_String("PageLevel"), GetNextLevelId());
        AddLevel(page, false);
        AddFirstPage(dynamic_cast<AS_CellLevelInterface*>(page));
    }
}

// On a newly constructed scene the default camera takes id 2001, the extra camera 2002 and its peg
// 2003. The range is passed to the extra camera alone; the default camera uses the configured
// frame count.
void CDopeSheetObj::AddDefaultLevelsForNewScene(int width, int height, bool withCamera, int range)
{
    AddDefaultCamera(width, height);
    if (withCamera && m_order) {
        const AS_DopeSheetLevelObjFactory& factory = AS_DopeSheetLevelObjFactory::_instance;
        const DopeSheetLevelId cameraId = GetNextLevelId();
        AS_DopeSheetLevelObj* camera =
            factory.CreateLevel(eCameraLevel, UniqLevelName(TrDefault("Camera")), cameraId, range, width, height);
        AddLevel(camera, false);
        // Unlike the default camera, this one replaces whichever camera was current.
        m_currentCamera = dynamic_cast<AS_CameraLevelObj*>(camera);
        // The camera's peg spans the scene's frames from a resting key at
        // the first: a drag of the camera at a later frame is reached from
        // the rest instead of moving the camera for the whole scene.
        const DopeSheetLevelId pegId = GetNextLevelId();
        AddLevel(AS_PegLevelObj::BuildRestingPeg(UniqLevelName(TrDefault("Camera-P")), pegId,
                                                 m_currentCamera ? m_currentCamera->GetAnimationRange() : 0),
                 false);
        // Both levels must be in the order before one can become the parent of the other. Their
        // positions are looked up by id only now, as adding the peg may have shifted the camera.
        m_order->ChangeParent(m_order->GetIdxFromLevelId(cameraId), m_order->GetIdxFromLevelId(pegId));
    }
    AddDefaultLevels(width, height);
}

void CDopeSheetObj::AddDefaultLevelsForNewScene(int width, int height)
{
    // The flag decides only on the extra camera and its peg; the default levels are added either
    // way.
    AddDefaultLevelsForNewScene(width, height, Config::GetBool(UT_ConfigCore::eNewSceneDefaultLevelsFlag, true),
                                Config::GetInt(UT_ConfigCore::eNewSceneFrameCount, 0));
}

void CDopeSheetObj::AddFirstPage(AS_CellLevelInterface* cells)
{
    auto* page = dynamic_cast<AS_PageLevelObj*>(cells);
    if (!page)
        return;
    const int count = Config::GetInt(UT_ConfigCore::eFirstPageCells, 0);
    // Each pass pairs one cell position with one new drawing: a count of 3 handles positions 0, 1
    // and 2.
    for (int i = 0; i < count; ++i) {
        page->CreateCells(i, false, 1);
        AS_DopeSheetDrawingObj* drawing = page->CreateDopeSheetDrawingObj();
        // When no drawing is made, the cells just created stay without one and the loop goes on to
        // the next position.
        if (!drawing)
            continue;
        page->SetCellDrawingId(drawing->GetDrawingId(), unsigned(i));
        page->InitDrawing(drawing->GetDrawingId());
    }
}

// The caller owns the returned scene, which has no palette list and gets none of the configured
// default levels.
CDopeSheetObj* CDopeSheetObj::createPlaceholder()
{
    auto* scene = new CDopeSheetObj;
    scene->Initialize(AS_NoDopeSheetId, UT_String(), nullptr);
    scene->AddDefaultCamera(640, 480, Config::GetInt(UT_ConfigCore::eNewSceneFrameCount, 0));
    return scene;
}
