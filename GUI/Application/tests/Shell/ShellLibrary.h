#pragma once

// The library as the shell stories reach it: the program's own drawing
// tools in a new project, a drawing selection to make templates of, and
// libraries of the test's own, open for changes and chosen in the tree.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QDir>
#include <QTreeWidgetItemIterator>

#include <string>
#include <vector>

namespace shell_library {

// The program's own drawing tools (the shell installs recording ones) in a
// new project made with them; the recording ones come back after the story.
class ProgramToolsProject
{
public:
    ProgramToolsProject()
    {
        DT_InstallDrawingTools();
        DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eSelectTool, {});
        ShellTestApplication* app = ShellTestApplication::Get();
        app->CloseWorkingDoc(false);
        app->OnFileNewIndirect();
        QCoreApplication::processEvents();
    }
    ~ProgramToolsProject()
    {
        ToolTests::RecordingToolSet::Reinstall();
    }
    ProgramToolsProject(const ProgramToolsProject&) = delete;
    ProgramToolsProject& operator=(const ProgramToolsProject&) = delete;
    CAnimationSetObj* Set() const { return ShellTestApplication::Get()->GetWorkingDocument()->GetAnimationSet(); }
};

// An empty library file NAME/NAME.qvc in the temporary folder.
inline PL_FileSpec EmptyLibraryFile(const CvnTestTemp& temp, const QString& name)
{
    QDir().mkpath(temp.file(name));
    const PL_FileSpec file(UT_String(temp.file(name + QLatin1Char('/') + name + QStringLiteral(".qvc"))));
    QV_CatalogRootNode empty{UT_String(name)};
    CDatabaseManager::StoreTemplateRoot(file, &empty);
    return file;
}

// A drawing of the strokes, a layer each, at frame 0 of the first drawing
// element, all of it selected with the Select tool; the element, or null
// when any step failed.
inline AS_DrawingLevelObj* SelectedStrokes(CAnimationSetObj* set, DT_DrawingToolManager* tools,
                                           const std::vector<GR_Segment2d>& strokes)
{
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 1);
    if (!level || !tools)
        return nullptr;
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    if (!drawing)
        return nullptr;
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 640, 480));
    for (const GR_Segment2d& stroke : strokes)
        if (!AddStrokeLayer(ops, drawing, {stroke}, 20.0f))
            return nullptr;
    ShellTestApplication::Get()->GetAccelerators().GetAction(QStringLiteral("selectTool"))->GetQAction()->trigger();
    bool existed = false;
    tools->LoadDrawingObj(&existed);
    tools->selectAll();
    return existed && !tools->IsSelectionEmpty() ? level : nullptr;
}

// One stroke across the drawing, selected as above.
inline AS_DrawingLevelObj* SelectedStroke(CAnimationSetObj* set, DT_DrawingToolManager* tools)
{
    return SelectedStrokes(set, tools, {GR_Segment2d(GR_Point2d(-500, 0), GR_Point2d(500, 0))});
}

// Two crossing strokes, selected as above.
inline AS_DrawingLevelObj* SelectedCross(CAnimationSetObj* set, DT_DrawingToolManager* tools)
{
    return SelectedStrokes(set, tools,
                           {GR_Segment2d(GR_Point2d(-500, 0), GR_Point2d(500, 0)),
                            GR_Segment2d(GR_Point2d(0, -300), GR_Point2d(0, 300))});
}

// The drawing's stored bytes: what a move would change.
inline std::string DrawingBytes(GR_VectorDrawingObj* drawing)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    drawing->Store(store);
    return std::string(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());
}

// The strokes of each layer of the drawing a template holds, merged into
// an empty cell of the project: what the template gives back.
inline std::vector<std::size_t> LayerStrokeCounts(GR_VectorDrawingObj* drawing)
{
    std::vector<std::size_t> counts;
    for (unsigned i = 0; drawing && i < drawing->GetLayerCount(); ++i)
        if (GR_Layer* layer = drawing->GetLayerAt(i))
            counts.push_back(layer->GetStrokeCount());
    return counts;
}

// An open library for changes, chosen in the tree.
struct OpenLibrary
{
    OpenLibrary(QV_LeftTreeCtrl* tree, const CvnTestTemp& temp, const char* name)
        : tree(tree)
    {
        if (tree->OpenLibraryFiles({EmptyLibraryFile(temp, QString::fromLatin1(name))}))
            root = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
        if (root) {
            root->Lock(false);
            tree->SelectNode(root, false);
        }
    }
    ~OpenLibrary()
    {
        if (!root)
            return;
        root->Lock(true);
        tree->SelectNode(root, false);
        tree->OnCloseLibrary();
    }
    OpenLibrary(const OpenLibrary&) = delete;
    OpenLibrary& operator=(const OpenLibrary&) = delete;
    QV_LeftTreeCtrl* tree;
    QV_CatalogRootNode* root = nullptr;
};

// The tree's row of a node, for a drop at its middle.
inline QPoint RowOf(QV_LeftTreeCtrl* tree, QV_Node* node)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (auto* item = dynamic_cast<QV_LeftTreeCtrlItem*>(*it); item && tree->NodeOf(tree->EntryOf(item)) == node)
            return tree->visualItemRect(item).center();
    return QPoint(-1, -1);
}

} // namespace shell_library
