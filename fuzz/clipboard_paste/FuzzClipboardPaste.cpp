// What another program may leave on the clipboard under the exposure
// sheet's format, pasted as the user would: read back through the
// clipboard (the marker byte, then a stored drag object), then pasted into
// a small project's scene, from its first level at frame 0. The input is
// the clipboard entry as it stands.

#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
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

const char* const kProject = R"(
scene Main
vector Walk: A A B _ C
image Back: P
peg Move: rot 0=0 3=30
)";

void PutOnClipboard(const std::uint8_t* data, std::size_t size)
{
    auto* mime = new QMimeData;
    mime->setData(DC_ClipBoardInfo::GetClipboardFormat().ToQString(),
                  QByteArray(reinterpret_cast<const char*>(data), int(size)));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CvnFuzz::EnsureWidgetApplication();
    PutOnClipboard(data, size);
    DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
    std::unique_ptr<DD_DragObject> object(DC_ClipBoardInfo::GetDragObjectFromClipboard(mode, false));
    if (!object)
        return 0;
    object.reset();
    // A fresh project each time: a paste that took stays in it.
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(kProject);
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    const AS_COVisIdxCol levels{AS_COVisIdx(AS_COVisIdx::eGroup1, 0)};
    DC_ClipBoardInfo::PasteFromClipboard(project.get(), scene, scene->GetSPCompositionOrder(), levels, 0,
                                         DD_DropMode::GetClipBoardDefault(), false);
    AS_CellIterator at(scene, scene->GetSPCompositionOrder());
    at.SetSelection(AS_COVisIdx::eGroup1, 0, 2, 2, 1);
    unsigned first = 0, second = 0;
    DC_ClipBoardInfo::PasteFromClipboard(project.get(), at, DD_DropMode::GetClipBoardDefault(), false, first, second);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureWidgetApplication();
    const std::string dir = folder;
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(kProject);
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    const struct
    {
        const char* name;
        int right;
    } seeds[] = {{"one-vector-level", 0}, {"three-levels", 2}};
    for (const auto& seed : seeds) {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 4, seed.right);
        const std::unique_ptr<DB_MemFile> memory(
            DD_DragUtilCmd::StoreSelection(it, DD_DragMode(false), DD_DropMode::GetClipBoardDefault()));
        memory->Reset();
        DC_ClipBoardInfo::SetClipboardData(*memory);
        const QByteArray entry =
            QGuiApplication::clipboard()->mimeData()->data(DC_ClipBoardInfo::GetClipboardFormat().ToQString());
        if (entry.isEmpty())
            CvnFuzz::Fail("a copy put nothing on the clipboard");
        CvnFuzz::WriteFile(dir + "/" + seed.name, entry.toStdString());
    }
    return 0;
}
