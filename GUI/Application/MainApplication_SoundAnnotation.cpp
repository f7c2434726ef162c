// The voice notes of drawings and the advanced motion dialog.

#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Commands/DC_SoundAnnotationCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/SoundEditor/SE_SimpleSoundRecordDlg.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "GUI/Templates/AA_AdvancedMotionDlg.h"
#include "GUI/Templates/AA_MenuManager.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>

#include <algorithm>
#include <cmath>

// Records, replaces and removes the sound notes of drawings, and prepares the input of the
// advanced motion dialog. A note is found by a key made of scene, level and drawing, and changes
// to it go through the project's undo manager as commands. For the motion dialog the scene's
// levels are searched by name, and the foreground drawing is rendered into a preview whose size
// follows the camera's proportions. Both parts take their place in the scene from the global cell
// iterator.
QSize MainApplication::MotionPreviewSize(int cameraWidth, int cameraHeight)
{
    // 800 pixels wide; a camera without width, or one far taller than wide,
    // must neither divide by zero nor ask for gigabytes.
    constexpr int kWidth = 800;
    constexpr int kMaxHeight = 8000;
    // A camera without a usable size gives a strip of 800 x 1, which is still a valid image size.
    if (cameraWidth <= 0 || cameraHeight <= 0)
        return QSize(kWidth, 1);
    // 1920 x 1080 gives 1080 * 800 / 1920 = 450, so 800 x 450. A camera of 10 x 1000 would give
    // 80000 and is held at 8000; one of 10000 x 10 gives 0.8, floored to 0 and raised to 1. The
    // clamp is done on the double, before the conversion to int could overflow.
    const double height = std::floor(double(cameraHeight) * kWidth / double(cameraWidth));
    return QSize(kWidth, int(std::clamp(height, 1.0, double(kMaxHeight))));
}

bool MainApplication::AskOverwriteSoundAnnotation()
{
    return QMessageBox::question(nullptr, tr("Record Sound"),
                                 tr("Already a sound for this frame, Do you want to overwrite it?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Ends in one of three ways after the dialog is accepted: a readable recording becomes the
// drawing's note, an existing sound that was cleared in the dialog has its note removed, and
// otherwise the project stays as it is.
void MainApplication::OnAddSoundAnnotation()
{
    // Stopped before the iterator is read, so that the note goes to a cell that playback is no
    // longer moving away from.
    if (InPlayback())
        StopPlayback();
    CAnimationSetObj* set = CurrentAnimationSet();
    AS_SoundAnnotationsManager* annotations = set ? set->GetSoundAnnotationsManager() : nullptr;
    if (!annotations)
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetDrawingObj* drawing = cells.GetDrawing();
    if (!drawing || !cells.GetDopeSheet())
        return;
    // The key names the drawing, not the frame: a drawing exposed over several frames has one note
    // for them all.
    const AS_DrawingKey key(cells.GetDopeSheet()->GetId(), cells.GetCommonLevelId(), drawing->GetDrawingId(),
                            UT_Id(-1), -1);

    const bool had = annotations->hasAnnotation(key);
    SE_SoundBufferIntrf* existing = nullptr;
    if (had) {
        // Asked before the dialog opens, so answering No leaves the old note untouched.
        if (!AskOverwriteSoundAnnotation())
            return;
        // Without a sound buffer factory the dialog opens with no existing sound, though had stays
        // true.
        if (SE_SoundBufferFactoryAbstract::m_impl)
            existing = SE_SoundBufferFactoryAbstract::m_impl->Create(annotations->getAnnotation(key), 12);
    }
    SE_SimpleSoundRecordDlg dialog(m_mainWindow, existing);
    // Cancelling leaves before any command is made, so nothing reaches the undo history.
    if (dialog.Exec() != 1)
        return;
    const PL_FileSpec recorded = dialog.GetRecordedFile();
    qCDebug(cvnDiagnostics).noquote() << "Tmp annoations sound file: "
                                      << ('"' + recorded.GetFilePath().ToQString() + '"');
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    if (recorded.IsValid() && recorded.TestAccess(false) == 0) {
        AS_SoundFileManager* files = AS_SoundFileManager::GetInstance();
        UT_SharedPtr<SE_SoundData> sound = files ? files->CreateImportedFile(recorded) : UT_SharedPtr<SE_SoundData>();
        // The project keeps its own copy; the recording was a temporary file.
        QFile::remove(recorded.GetFilePath().ToQString());
        if (sound && undo) {
            // The command lives on the stack and is lent to the undo manager for this call.
            DC_ImportSoundAnnotationCommand command(set, true, cells, key, sound);
            undo->ExecuteBorrowed(command, UT_String(tr("Record Sound")));
        }
    } else if (had && !dialog.HoldsExistingSound() && undo) {
        DC_RemoveSoundAnnotationCommand command(set, true, cells, key);
        undo->ExecuteBorrowed(command, UT_String(tr("Delete Sound")));
    }
}

// Needs a current scene. Missing levels do not stop it: with no foreground drawing the dialog gets
// a white picture, and level stays -1 when no level matched.
void MainApplication::OnAdvancedMotionDlg()
{
    CAnimationSetObj* set = CurrentAnimationSet();
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return;
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    const int frame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    AS_DopeSheetDrawingObj* foreground = nullptr;
    GR_Box2d box;
    DopeSheetLevelId level = -1;
    AS_COVisIdxCol backgrounds;
    const int count = order ? order->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
        AS_DopeSheetLevelObj* candidate = order->GetLevelPtr(unsigned(i));
        if (!candidate)
            continue;
        const UT_String name = candidate->GetLevelName();
        // The search does not stop at a match, so with several vector levels called "Foreground"
        // the last in composition order wins. A level of this name but another type is passed
        // over.
        if (candidate->GetLevelType() == eVectorDrawingLevel && name == UT_String("Foreground")) {
            if (auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(candidate)) {
                box = drawingLevel->GetBBox(frame);
                // Clamped because a negative frame turned to unsigned would become a huge index.
                foreground = drawingLevel->GetDrawing(unsigned(std::max(frame, 0)));
                level = candidate->GetLevelId();
            }
            continue;
        }
        // Backgrounds are collected by name whatever their type, and all of them are kept, in
        // composition order.
        if (name == UT_String("Background"))
            backgrounds.push_back(order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, candidate->GetLevelId()));
    }
    const QSize size = MotionPreviewSize(set->GetCameraWidth(), set->GetCameraHeight());
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    renderer.FreeTextureMemory();
    QImage picture;
    if (canvas.Create(unsigned(size.width()), unsigned(size.height()), 32) && canvas.GetImage()) {
        canvas.GetImage()->fill(Qt::white);
        if (foreground)
            VS_RenderUtil::RenderDrawing(foreground, scene, &canvas, VS_RGBA(255, 255, 255, 255), &renderer, true,
                                         true);
        // A deep copy, so the picture does not depend on the canvas's memory.
        picture = canvas.GetImage()->copy();
    } else {
        // When the canvas cannot be made, a white picture of the same size takes its place and the
        // dialog still opens.
        picture = QImage(size, QImage::Format_ARGB32);
        picture.fill(Qt::white);
    }
    AA_AdvancedMotionDlg dialog(m_mainWindow, QPixmap::fromImage(picture), box, level, backgrounds);
    dialog.Exec();
}

void MainApplication::OnRandomAutoAnimate()
{
    // Made at first use and kept for later calls.
    if (!m_autoAnimate)
        m_autoAnimate = new AA_MenuManager(this);
    m_autoAnimate->ApplyRandomAutoAnimate();
}
