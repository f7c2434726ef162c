/*
 * Places captured images in the open scene and supplies the onion-skin image for the next one. An
 * image goes to the shared cell iterator's current position, after a new level is made if the
 * insert mode asks for one and after a step forward if that cell is already exposed.
 * getReferenceDrawing predicts this target with the same mode and exposure tests, so both must
 * change together. The object also observes the iterator and the project's dope sheet and turns
 * their notices into signals for the window.
 */
#include "GUI/Acquisition/IA_ImageAcquisitionControler.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Import/DS_VectorizeBmpCmd.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

#include <memory>

namespace {

UT_String ControlerTr(const char* text)
{
    return UT_String(QCoreApplication::translate("IA_ImageAcquisitionControler", text));
}

AS_GlobalCellIteratorObservable& Global()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Whether the current level has a drawing at the current frame.
bool Exposed(const AS_CellIterator& cells)
{
    // A level that is missing or is not a drawing level fails the cast and counts as not exposed.
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(cells.GetCurrentLevelPtr());
    const int frame = cells.GetCurrentFrame();
    return level && frame >= 0 && !level->IsEmpty(frame, frame);
}

} // namespace

IA_ImageAcquisitionControler::IA_ImageAcquisitionControler()
    : m_referenceLevel(UT_String("None"))
    , m_targetLevel(UT_String("None"))
{
    Global().AddObserver(this);
    if (CAnimationSetObj::s_pAS) {
        // With no project open the proxy stays null until SetInsertMode finds one.
        m_proxy = CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy();
        if (m_proxy)
            m_proxy->AddObserver(this);
    }
}

IA_ImageAcquisitionControler::~IA_ImageAcquisitionControler()
{
    // Without this the shared iterator would go on calling a destroyed observer.
    Global().RemoveObserver(this);
    // The project may have gone first.
    if (m_proxy && AS_DopeSheetNotifProxy::IsAlive(m_proxy))
        m_proxy->RemoveObserver(this);
}

void IA_ImageAcquisitionControler::SetInsertMode(Mode mode)
{
    m_mode = mode;
    // Made at start-up, perhaps before any project: follow the one open now.
    AS_DopeSheetNotifProxy* proxy = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy() : nullptr;
    // Registration moves only when the proxy differs, so this object is not added twice to the
    // same one. The old proxy is tested with IsAlive before use because its project may be closed.
    if (proxy != m_proxy) {
        if (m_proxy && AS_DopeSheetNotifProxy::IsAlive(m_proxy))
            m_proxy->RemoveObserver(this);
        m_proxy = proxy;
        if (m_proxy)
            m_proxy->AddObserver(this);
    }
}

void IA_ImageAcquisitionControler::SetCurrentDecoratedLevelName(UT_String const& name)
{
    m_referenceLevel = name;
}

void IA_ImageAcquisitionControler::NextFrame()
{
    AS_GlobalCellIteratorObservable& global = Global();
    const int before = global.GetCurrentFrame();
    // The slot is found by name, so the application's class need not be known here. The direct
    // call makes it finish before the frame is compared below.
    QObject* application = QCoreApplication::instance();
    if (application && application->metaObject()->indexOfMethod("OnGlobalNextFrame()") >= 0)
        QMetaObject::invokeMethod(application, "OnGlobalNextFrame", Qt::DirectConnection);
    // Not moved (a tool in use, playback, no application): the capture must
    // still not replace the exposed drawing, not even at the scene's end.
    if (global.GetCurrentFrame() == before) {
        // With before at 10 the unbounded step should give 11; if the position is still 10, frame
        // 11 is set outright.
        global.NextFrameUnbounded();
        if (global.GetCurrentFrame() == before)
            global.SetCurrentFrame(before + 1);
        global.SetSelectionToCurrentPos();
        global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
}

void IA_ImageAcquisitionControler::captured(QImage const& image)
{
    // A null image means that the device delivered nothing; no level is created and the insert
    // mode is kept.
    if (image.isNull()) {
        emit NoConnection();
        return;
    }
    AS_GlobalCellIteratorObservable& global = Global();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = global.GetDopeSheet();
    if (!project || !scene)
        return;
    if (m_mode != CurrentLevel) {
        // Read before the level is created, so the image lands on the frame that was current when
        // it arrived.
        const int frame = global.GetCurrentFrame();
        const AS_DopeSheetLevelType kind = m_mode == NewVectorLevel ? eVectorDrawingLevel : eBitmapLevel;
        // Reset here so that one showing creates one level: the second image finds CurrentLevel
        // and joins the level made for the first.
        m_mode = CurrentLevel;
        DC_CreateLevelCommand create(project, true, 1, scene->UniqLevelName(ControlerTr("Image Capture")), kind, false,
                                     AS_COVisIdx(AS_COVisIdx::eGroup1, 0), 1, scene->GetId(), true);
        project->GetUndoRedoManager()->ExecuteBorrowed(create, ControlerTr("Capture Image Import"));
        global.SetCurrentPos(std::max(0, frame), AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        global.SetSelectionToCurrentPos();
    }
    AS_DopeSheetLevelObj* level = global.GetCurrentLevelPtr();
    // A sound level stands in for "no level", so the single test below rejects both.
    const AS_DopeSheetLevelType kind = level ? level->GetLevelType() : eSoundLevel;
    if (kind != eVectorDrawingLevel && kind != eBitmapLevel)
        return;
    // With a drawing at frame 5 the image goes to frame 6; with frame 5 empty it stays there.
    if (Exposed(global))
        NextFrame();
    auto bitmap = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(image.width(), image.height(),
                                                                BM_OwnerPersData{true, false});
    BM_Util::Convert(image, *bitmap);
    if (kind == eVectorDrawingLevel) {
        // The vectoriser works on its own copy.
        IM_BmpVectorize vectorizer(global, project, std::vector<BM_Bitmap*>{bitmap.get()}, 0, 0,
                                   BM_BmpVectorizeBase::eTextured);
        DS_VectorizeBmpCmd command(project, true, scene->GetId(), global, &vectorizer, nullptr);
        // Execute returns the command that reverses it; a null result adds no undo entry.
        if (UT_Command* reverse = command.Execute())
            project->GetUndoRedoManager()->AddUndo(reverse, ControlerTr("Bitmap Vectorization Import"));
        global.SetSelectionToCurrentPos();
        global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    } else if (DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance) {
        // Ownership passes to the importer here. In the other paths the unique_ptr frees the
        // bitmap.
        importer->ImportImageFromBuffer(bitmap.release(), global, true, nullptr);
    }
    if (AS_DopeSheetLevelObj* current = global.GetCurrentLevelPtr())
        m_targetLevel = current->GetDecoratedLevelName();
}

QImage IA_ImageAcquisitionControler::getReferenceDrawing()
{
    AS_GlobalCellIteratorObservable& global = Global();
    if (!global.GetDopeSheet())
        return QImage();
    AS_DrawingLevelObj* reference = nullptr;
    // A copy is walked, so the search leaves the user's position alone.
    AS_CellIterator walk(global);
    if (walk.BeginFullIteration(true)) {
        do {
            AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
            if (level && level->GetLevelType() == eBitmapLevel && level->GetDecoratedLevelName() == m_referenceLevel) {
                reference = dynamic_cast<AS_DrawingLevelObj*>(level);
                break;
            }
        } while (walk.NextLevel());
    }
    if (!reference)
        return QImage();
    int frame = global.GetCurrentFrame();
    AS_DopeSheetLevelObj* current = global.GetCurrentLevelPtr();
    if (current)
        m_targetLevel = current->GetDecoratedLevelName();
    if (m_mode == CurrentLevel) {
        // Where the next capture goes, or for the current level itself the
        // drawing just before it.
        const bool exposed = Exposed(global);
        // At frame 5, the reference level itself gives frame 4 if 5 is empty and 5 if it is
        // exposed, since the capture then goes to 6. Another current level gives 5 if empty and 6
        // if exposed. When a new level is due the frame is left as it is.
        if (current == reference && !exposed)
            frame -= 1;
        else if (current != reference && exposed)
            frame += 1;
    }
    // Frame 0, empty on the reference level itself, becomes -1: nothing comes before it.
    if (frame < 0)
        return QImage();
    AS_DopeSheetDrawingObj* drawing = reference->GetDrawing(unsigned(frame));
    auto* bitmap = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    if (!bitmap || !bitmap->GetBitmap() || !bitmap->GetBitmap()->GetBitmap())
        return QImage();
    QImage result;
    BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), result);
    return result;
}

void IA_ImageAcquisitionControler::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    switch (data.kind) {
    // These changes can alter the set of level names, from which the window rebuilds its
    // onion-skin list.
    case AS_DopeSheetUpdateData::eLevelRemoved:
    case AS_DopeSheetUpdateData::eLevelNameChanged:
    case AS_DopeSheetUpdateData::eLevelsAdded:
    case AS_DopeSheetUpdateData::eLevelsCreated:
        emit refDopeSheetChanged();
        break;
    default:
        break;
    }
}

void IA_ImageAcquisitionControler::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    switch (data.state) {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSelectionChanged:
        emit refDrawingChanged();
        break;
    case AS_CellIteratorObserverData::ePlaybackFrameAdvanced:
        emit playbackStarted();
        break;
    case AS_CellIteratorObserverData::ePlaybackStopped:
        emit playbackStopped();
        break;
    default:
        break;
    }
}
