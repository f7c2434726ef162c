// What another program may leave on the clipboard under the copied-point
// format, pasted as the user would onto the inner point of a peg's motion
// path: a plain paste, then a paste special with every option ticked, then
// both undone. The input is the clipboard entry as it stands.

#include "GUI/ScenePlanning/CPasteSpecialDlgIntr.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <string>

namespace {

// Answers the paste-special dialog without opening a window: SetPars keeps the caller's options
// and Exec writes through that pointer, so they must still exist when Exec runs.
class EverythingTicked : public CPasteSpecialDlgIntr
{
public:
    void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase*, bool) override { m_spec = spec; }
    int Exec() override
    {
        // One value for each option, in member order; an option added to the struct needs its own
        // true here.
        if (m_spec)
            *m_spec = SP_SplinePointPasteSpec{true, true, true, true, true, true, true, true, true, true};
        return 1;
    }

private:
    SP_SplinePointPasteSpec* m_spec = nullptr;
};

// The clipboard takes ownership of the mime data, so it is not deleted here. QByteArray copies the
// input bytes.
void PutOnClipboard(const std::uint8_t* data, std::size_t size)
{
    auto* mime = new QMimeData;
    mime->setData(PL_Clipboard::GetSplinePointClipboardFormat().ToQString(),
                  QByteArray(reinterpret_cast<const char*>(data), int(size)));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace

// Each input gets a fresh project. The nested blocks fix the teardown order: tool manager, then
// settings, then project, and only then the selection observable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CvnFuzz::EnsureWidgetApplication();
    PutOnClipboard(data, size);
    SP_GlobalSelectionMgrObservable::Install();
    {
        std::unique_ptr<CAnimationSetObj> project =
            SceneTests::BuildProject("scene Main\npeg Path: rot 0=0 8=80\nvector Walk < Path: A\n");
        CAnimationSetObj::s_pAS = project.get();
        CDopeSheetObj* scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, "Path");
        // The cast goes unchecked because the script above declares Path as a peg; changing that
        // name or kind there breaks the lines below.
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        // Three points at x 0, 400 and 800, so that index 1 has a neighbour on both sides.
        for (double frame : {0.0, 4.0, 8.0}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(float(frame * 100), 0, 0), frame, number, true, false, 0.0);
        }
        peg->SetPegMotionPath(std::move(path));
        SPO_SettingsMgr settings(project.get());
        {
            SP_ScenePlanningToolManager manager(project.get(), &settings);
            manager.SelectTool(SP_ScenePlanningToolManager::eControlPointTool);
            // The selection must be made before pasting, since it names the point that receives
            // the data.
            AS_GlobalCellIteratorObservable::GetInstance().SelectSplinePoint(level, 1);
            manager.paste();
            EverythingTicked dialog;
            manager.OnEditPasteSpecial(&dialog);
            UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
            // The count is asked anew on each pass because a refused paste may leave fewer steps,
            // or none. The loop relies on Undo lowering the count.
            while (undo.GetUndoCount() > 0)
                undo.Undo();
        }
        // The iterator and s_pAS outlive this block, so both must let go of the project before it
        // is destroyed at the closing brace.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    SP_GlobalSelectionMgrObservable::Uninstall();
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    SP_SplinePointClipboardInfo info;
    info.position = C3DPoint(120, -40, 5);
    info.tension = 0.25f;
    info.pivot = C3DPoint(10, 20, 0);
    info.rotation = 45;
    info.scaleX = 2;
    info.scaleY = 0.5f;
    DB_MemFile memory;
    info.Write(memory);
    std::string bytes(1, PL_Clipboard::kMarker);
    // Makes room for the whole record behind the marker byte before it is read straight into the
    // string.
    bytes.resize(1 + SP_SplinePointClipboardInfo::kSize);
    memory.Read(bytes.data() + 1, SP_SplinePointClipboardInfo::kSize);
    CvnFuzz::WriteFile(dir + "/a-point", bytes);
    // Keeps the marker and the first 19 bytes of the record, to reach the handling of a cut entry.
    CvnFuzz::WriteFile(dir + "/a-short-record", bytes.substr(0, 20));
    return 0;
}
