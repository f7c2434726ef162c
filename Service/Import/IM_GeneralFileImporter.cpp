#include "Service/Import/IM_GeneralFileImporter.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Commands/DC_ImageImportCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <memory>

namespace {

UT_String ImporterTr(const char* text)
{
    return UT_String(QCoreApplication::translate("IM_GeneralFileImporter", text));
}

// The reverse goes in the group; without one the step is the project's own.
void ImporterKeep(CAnimationSetObj* project, UT_Command* reverse, UT_ComplexCommand* undo, const char* label)
{
    if (!reverse)
        return;
    if (undo)
        undo->AddCommand(reverse);
    else if (project)
        project->GetUndoRedoManager()->AddUndo(reverse, ImporterTr(label));
    else
        delete reverse;
}

CDopeSheetObj* ImporterScene(const AS_CellIterator& position)
{
    return CAnimationSetObj::s_pAS ? position.GetDopeSheet() : nullptr;
}

} // namespace

void IM_GeneralFileImporter::Install()
{
    DC_AbstractFileImporter::_instance = &GetInstance();
}

IM_GeneralFileImporter& IM_GeneralFileImporter::GetInstance()
{
    static IM_GeneralFileImporter importer;
    return importer;
}

bool IM_GeneralFileImporter::ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& start,
                                             UT_ComplexCommand* undo, bool notify, UT_Progress* progress, bool)
{
    AS_CellIterator position = start;
    CDopeSheetObj* scene = ImporterScene(position);
    AS_DopeSheetLevelObj* level = scene ? position.GetCurrentLevelPtr() : nullptr;
    if (!level || level->GetLevelType() != eBitmapLevel) {
        m_errors.push_back(ImporterTr("Images can only be imported into an image element."));
        return false;
    }
    if (progress)
        progress->SetRange(0, unsigned(files.size()), 1);
    bool any = false;
    for (const PL_FileSpec& file : files) {
        if (progress && progress->Cancelled())
            break;
        if (progress) {
            progress->SetMsg(file.GetName(true));
            progress->PeekAndPump();
        }
        DD_DropMode mode;
        mode.SetWriteMode(DD_DropMode::eInsert);
        DC_ImportImageCommand import(CAnimationSetObj::s_pAS, notify, position, file, mode, scene->GetId());
        if (UT_Command* reverse = import.Execute()) {
            ImporterKeep(CAnimationSetObj::s_pAS, reverse, undo, "Insert Files");
            any = true;
            // The next file lands one frame further.
            position.SetCurrentFrame(position.GetCurrentFrame() + 1);
            position.SetSelectionToCurrentPos();
        } else {
            m_errors.push_back(UT_String(ImporterTr("Cannot read the image file %1.")
                                             .ToQString()
                                             .arg(file.GetName(true).ToQString())));
        }
        if (progress)
            progress->NextStep();
    }
    return any;
}

bool IM_GeneralFileImporter::ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator& position, bool notify,
                                                   UT_Progress*)
{
    std::unique_ptr<BM_Bitmap> kept(bitmap);
    CDopeSheetObj* scene = ImporterScene(position);
    AS_DopeSheetLevelObj* level = scene ? position.GetCurrentLevelPtr() : nullptr;
    if (!kept || !level || level->GetLevelType() != eBitmapLevel) {
        m_errors.push_back(ImporterTr("Images can only be imported into an image element."));
        return false;
    }
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eInsert);
    DC_ImportImageCommand import(CAnimationSetObj::s_pAS, notify, position, new BM_QVXBitmap(kept.release()), mode,
                                 scene->GetId());
    UT_Command* reverse = import.Execute();
    ImporterKeep(CAnimationSetObj::s_pAS, reverse, nullptr, "Insert Files");
    return reverse != nullptr;
}

bool IM_GeneralFileImporter::ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                             UT_ComplexCommand* undo, bool notify, UT_Progress* progress)
{
    CDopeSheetObj* scene = ImporterScene(position);
    AS_DopeSheetLevelObj* level = scene ? position.GetCurrentLevelPtr() : nullptr;
    if (!level || level->GetLevelType() != eSoundLevel) {
        m_errors.push_back(ImporterTr("Sounds can only be imported into a sound element."));
        return false;
    }
    bool any = false;
    for (const PL_FileSpec& file : files) {
        if (progress && progress->Cancelled())
            break;
        if (UT_Command* reverse =
                DC_ImportSoundFile(CAnimationSetObj::s_pAS, notify, position, file, scene->GetId(), level->GetLevelId())) {
            ImporterKeep(CAnimationSetObj::s_pAS, reverse, undo, "Insert Files");
            any = true;
        } else {
            m_errors.push_back(UT_String(ImporterTr("Cannot read the sound file %1.")
                                             .ToQString()
                                             .arg(file.GetName(true).ToQString())));
        }
    }
    return any;
}

void IM_GeneralFileImporter::Refuse(const std::vector<PL_FileSpec>& files)
{
    for (const PL_FileSpec& file : files)
        m_errors.push_back(UT_String(ImporterTr("The format of %1 is not supported.")
                                         .ToQString()
                                         .arg(file.GetName(true).ToQString())));
}

bool IM_GeneralFileImporter::ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&,
                                             UT_ComplexCommand*, bool, UT_Progress*)
{
    Refuse(files);
    return false;
}

bool IM_GeneralFileImporter::ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&,
                                             UT_ComplexCommand*, float, bool, UT_Progress*, bool, bool)
{
    Refuse(files);
    return false;
}

bool IM_GeneralFileImporter::AddAndInsertIllustratorFile(unsigned, const std::vector<PL_FileSpec>& files, bool,
                                                         UT_Progress*, bool, bool, bool)
{
    Refuse(files);
    return false;
}

bool IM_GeneralFileImporter::ImportIllustratorFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&, bool,
                                                   bool, UT_Progress*)
{
    Refuse(files);
    return false;
}

bool IM_GeneralFileImporter::IsFormatSupported(const UT_String& extension, unsigned families)
{
    // The layered family is asked by its own value, which shares bits with
    // the images; no reader of it exists yet.
    if (families == eLayered)
        return false;
    if ((families & eImage) && BM_System::GetInstance() && BM_System::GetInstance()->IsFormatSupported(extension))
        return true;
    if ((families & eSound) && MMX_Util::IsFormatSupported(extension))
        return true;
    // No reader of SWF, movies, layered or drawing files yet.
    return false;
}

UT_String IM_GeneralFileImporter::ErrorReport(const UT_String& heading, const std::vector<UT_String>& errors)
{
    QString text = heading.ToQString();
    for (std::size_t i = 0; i < errors.size(); ++i)
        text += QStringLiteral("\n%1- %2").arg(i + 1).arg(errors[i].ToQString());
    return UT_String(text);
}

void IM_GeneralFileImporter::ShowError(const UT_String& heading)
{
    if (m_errors.empty())
        return;
    const UT_String text = ErrorReport(heading, m_errors);
    m_errors.clear();
    UT_WarningMessage(text);
}
