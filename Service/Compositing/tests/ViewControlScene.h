/*
 * Puts the process-wide state read by the light table and onion skin into a known condition for
 * one test, and puts it back afterwards. The constructor builds the levels, connects ops to the
 * logging adaptor and the canvas, installs the fake application and preferences, and last places
 * the global cell iterator. A test then changes the fields of app or the stored preference values,
 * draws through ops and reads adaptor.log. Scenes that overlap in time must be destroyed in
 * reverse order, because each one restores the pointers it found.
 */
#pragma once

// A scene for the drawing views' light table and onion skin: drawing levels
// whose drawings each hold one line, the global cell iterator on it, a fake
// application and preferences, and an adaptor that logs every drawing it
// draws with the colour transform then in force, as "Walk#3 w0.4833 a0.8333"
// (no transform: w-1 a1).

#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/tests/DrawTestSupport.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class ViewControlApp : public CVNAppRenderInterface
{
public:
    // These fields are the answers the renderer gets, and a test may change them between two
    // draws. By default the light table is on, nothing is playing and no onion skin drawings are
    // asked for.
    bool playback = false;
    bool lightTable = true;
    int before = 0;
    int after = 0;
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return playback; }
    int GetOnionSkinPreviousDrawing() override { return before; }
    int GetOnionSkinNextDrawing() override { return after; }
    bool AutoLightTableEnabled() override { return lightTable; }
    void RefreshAllViewsFromRenderer() override {}
};

// Stored values by "section/key"; counts the reads of each.
class ViewControlPreferences : public UT_PreferenceAccess
{
public:
    std::map<std::string, int> values;
    std::map<std::string, int> reads;
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        const std::string name = section.utf8() + "/" + key.utf8();
        // A read is counted even when no value is stored and the default is returned, so a test
        // can tell whether a setting was asked for at all.
        ++reads[name];
        const auto it = values.find(name);
        return it == values.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        // The key is joined just as in LoadUserPref, so a stored value is found by the next load.
        values[section.utf8() + "/" + key.utf8()] = value;
    }
    void DeleteUserPref(const UT_String&) override {}
};

class ViewControlAdaptor : public GR_RendererAdaptor
{
public:
    // Filled by OneLine as the scene is built. A layer that is not in it is logged with an empty
    // name.
    std::map<GR_Layer const*, std::string> names;
    std::vector<std::string> log;
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override
    {
        GR_GraphicOpsColorTransform const* t = ops.GetColorTransform();
        // A wash of -1 marks the absence of a transform, while alpha falls back to 1. Names too
        // long for the buffer are cut off by snprintf, not written past its end.
        char text[96];
        std::snprintf(text, sizeof text, "%s w%.4f a%.4f", names[layer].c_str(), t ? t->WashValue() : -1.0,
                      t ? t->AlphaWashValue() : 1.0);
        log.push_back(text);
    }
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
};

struct ViewControlLevel
{
    std::string name;
    // Drawing id per frame, -1 for an empty cell.
    std::vector<int> cells;
    // Ids whose drawing has no content (not loaded).
    std::set<int> hollow = {};
};

class ViewControlScene
{
public:
    // The levels in composition order; the global cell is (frame, level).
    ViewControlScene(std::vector<ViewControlLevel> const& levels, int frame, int level)
    {
        ResetCanvasLayerForTests();
        std::vector<AS_DopeSheetLevelObj*> made;
        DopeSheetLevelId id = 2001;
        for (ViewControlLevel const& spec : levels)
            made.push_back(Make(spec, id++));
        // The levels are added last to first so that the composition order matches the given list,
        // and index 0 is the first entry.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            scene.AddLevel(*it);
        ops.SetRenderMode(true);
        ops.RendPart()->SetAdaptor(&adaptor);
        ops.RendPart()->SetVisualCanvas(&canvas);
        // The former application and preferences are kept for the destructor, since the globals
        // now point at members of this scene.
        m_app = CVNAppRenderInterface::_instance;
        CVNAppRenderInterface::_instance = &app;
        m_preferences = UT_PreferenceAccess::Install(&preferences);
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The iterator needs the scene and its order before a selection or a position can refer to
        // them, so this comes after all the levels are added.
        global.Initialize(&scene, scene.GetSPCompositionOrder());
        const AS_COVisIdx at(AS_COVisIdx::eGroup1, level);
        global.SetSelection(at);
        global.SetCurrentPos(frame, at);
    }
    ~ViewControlScene()
    {
        // The iterator outlives the scene. It is emptied in the destructor body, while the scene
        // member still exists, so that it is not left pointing at a destroyed scene.
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.SetEmptySelection();
        global.ResetCompOrder();
        UT_PreferenceAccess::Install(m_preferences);
        CVNAppRenderInterface::_instance = m_app;
        // Members are destroyed in reverse order of declaration, so the adaptor goes before ops.
        // Unhooking here keeps ops from holding a dead adaptor while it is destroyed itself.
        ops.RendPart()->SetVisualCanvas(nullptr);
        ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
    }
    // The globals hold the addresses of app and preferences in this very object, and a copy would
    // restore the former pointers a second time.
    ViewControlScene(ViewControlScene const&) = delete;
    ViewControlScene& operator=(ViewControlScene const&) = delete;

    CDopeSheetObj scene{1};
    RecordingCanvas canvas{100, 100};
    CGraphicOps ops;
    ViewControlAdaptor adaptor;
    ViewControlApp app;
    ViewControlPreferences preferences;

private:
    AS_DrawingLevelObj* Make(ViewControlLevel const& spec, DopeSheetLevelId id)
    {
        // For cells {3, 3, -1, 5}, drawing 3 is inserted at frame 0 and reused at frame 1, frame 2
        // stays empty, and drawing 5 is inserted at frame 3.
        AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String(spec.name.c_str()), id);
        std::set<int> made;
        for (std::size_t f = 0; f < spec.cells.size(); ++f) {
            const int drawing = spec.cells[f];
            if (drawing < 0)
                continue;
            // The insertion succeeds just the first time an id turns up, so a drawing held over
            // several frames is created once.
            if (made.insert(drawing).second) {
                AS_DopeSheetDrawingObj* cell = level->GetCommon()->InsertDrawing(drawing);
                // A hollow drawing is still inserted and put in its cell; it merely gets no
                // drawing object, which imitates one that is not loaded.
                if (!spec.hollow.count(drawing))
                    cell->SetDrawingObj(OneLine(spec.name + "#" + std::to_string(drawing)));
            }
            level->SetCellDrawingId(drawing, unsigned(f), 1);
        }
        return level;
    }
    GR_VectorDrawingObj* OneLine(std::string const& name)
    {
        auto* drawing = new GR_VectorDrawingObj;
        // The layer's address becomes the key under which DrawVector finds the name, for example
        // "Walk#3".
        adaptor.names[AddLineLayer(*drawing, GR_Point2d(0, 0), GR_Point2d(100, 0))] = name;
        return drawing;
    }

    CVNAppRenderInterface* m_app = nullptr;
    UT_PreferenceAccess* m_preferences = nullptr;
};
