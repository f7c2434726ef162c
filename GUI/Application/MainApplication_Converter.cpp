// File-converter mode: a project made by a conversion is wrapped into a
// working document with one drawing editor, without the rest of the
// interface, and taken down again.

#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

void MainApplication::InitMainAppForFileConverter(CAnimationSetObj* set)
{
    m_workingDoc = nullptr;
    delete m_converterDocument;
    CVNDocument* document = CreateDocument(this);
    m_converterDocument = document;
    document->InitConverterNewProject(set);
    m_workingDoc = document;

    GR_GlobalPenStyleManager.InitPenStyles();

    MakeToolManagers();
    const SmPtr<DT_DrawingToolManager>& drawing = m_drawingToolManager;

    auto* canvas = new CDrawingView(set, "DrawingView");
    auto* projection = new VL_DrawingView();
    m_drawingEnv = new CVNEditorEnvironment(UT_String(tr("Drawing View")), drawing, projection, canvas);
    canvas->SetEnvironment(m_drawingEnv);
    projection->SetDrawingExtent(5000);
    drawing->SetDrawingView(canvas);
}

void MainApplication::OnCloseMainAppForFileConverter()
{
    if (!m_workingDoc)
        return;
    DeleteEditorsView(m_drawingEnv);
    if (m_drawingEnv && m_drawingEnv->GetDrawingToolManager())
        m_drawingEnv->GetDrawingToolManager()->SetDrawingView(nullptr);
    delete m_drawingEnv;
    m_drawingEnv = nullptr;
    // The tool managers observe the converted project, which the converter
    // frees once it is done: they go with the mode, as with a closed project.
    m_drawingToolManager = SmPtr<DT_DrawingToolManager>();
    m_sceneToolManager = SmPtr<SP_ScenePlanningToolManager>();
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(static_cast<AS_CellIteratorObserverInterface*>(this));
    if (CAnimationSetObj* set = m_workingDoc->GetAnimationSet())
        if (AS_DopeSheetNotifProxy* proxy = set->GetDopeSheetNotifProxy())
            proxy->RemoveObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    if (CAnimationSetObj::s_pAS == m_workingDoc->GetAnimationSet())
        CAnimationSetObj::s_pAS = nullptr;
    m_workingDoc = nullptr;
    GUT_NullTarget::SetActiveDocument(nullptr);
}

void MainApplication::OnSwitchFileFormat() {}
