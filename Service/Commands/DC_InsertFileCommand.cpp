/*
 * Inserts a list of files into a scene, choosing by extension whether each becomes an image
 * element, a sound element, a Flash import or a movie import. The work is done by the shared
 * importer, which also collects the errors shown at the end. For images and sounds an element is
 * added first, the position is moved onto it and the file is imported there; if that import fails
 * the element is taken out again. The undo commands of the successful files are gathered into one
 * complex command, which is the result. A failing file does not stop the others, but cancelling
 * the progress does end the loop.
 */
#include "Service/Commands/DC_InsertFileCommand.h"

#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

UT_String InsertTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DC_InsertFileCommand", text));
}

enum class InsertKind { eNone, eImage, eSound, eSWF, eMovie };

// The first match wins, so the order of the tests matters: an extension supported both as image
// and as movie is treated as an image.
InsertKind KindOf(DC_AbstractFileImporter& importer, const PL_FileSpec& file)
{
    const UT_String extension = file.GetExtension();
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eImage))
        return InsertKind::eImage;
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eSound))
        return InsertKind::eSound;
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eSWF))
        return InsertKind::eSWF;
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eMovie))
        return InsertKind::eMovie;
    return InsertKind::eNone;
}

// The first 16 UTF-16 units of the name, one less where the 16th would
// split a surrogate pair.
UT_String ElementNameOf(const PL_FileSpec& file)
{
    const QString name = file.GetDisplayName().ToQString();
    // A name of 20 units whose unit at index 15 is a high surrogate is cut to 15, since its other
    // half would fall outside. A name of exactly 16 units is not cut, so it skips that test.
    int length = std::min<int>(16, int(name.size()));
    if (length == 16 && name.size() > 16 && name.at(15).isHighSurrogate())
        --length;
    return UT_String(name.left(length));
}

// The position on its current frame of the level, that cell alone selected.
void StandOn(AS_CellIterator& position, AS_SPCompositionOrder& order, const DopeSheetLevelId& id)
{
    const AS_COVisIdx at = order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, id);
    position.SetCurrentPos(position.GetCurrentFrame(), at);
    position.SetSelectionToCurrentPos();
}

} // namespace

DC_InsertFileCommand::DC_InsertFileCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& position,
                                           const AS_DopeSheetId& scene, const std::vector<PL_FileSpec>& files,
                                           bool before, bool asChild, float frameRate, bool scaleToScene,
                                           UT_Progress* progress)
    : DC_Command(set, notify, scene)
    , m_files(files)
    , m_position(position)
    , m_progress(progress)
    , m_frameRate(frameRate)
    , m_scaleToScene(scaleToScene)
    , m_asChild(asChild)
    , m_before(before)
{}

// Delegates with before true and asChild false.
DC_InsertFileCommand::DC_InsertFileCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& position,
                                           const AS_DopeSheetId& scene, const std::vector<PL_FileSpec>& files,
                                           float frameRate, bool scaleToScene, UT_Progress* progress)
    : DC_InsertFileCommand(set, notify, position, scene, files, true, false, frameRate, scaleToScene, progress)
{}

void DC_InsertFileCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_position);
}

UT_String DC_InsertFileCommand::UnsupportedFileError(const PL_FileSpec& file)
{
    return UT_FormatMessage(InsertTr("Unsupported file format: %1$S.\n[E1176]"), file.GetName(true));
}

// The undo for one added element: a removal of just that level. Null without an animation set;
// otherwise the caller owns the command.
UT_Command* DC_InsertFileCommand::GetReverseAddElementCommand(const DopeSheetLevelId& id)
{
    if (!m_animationSet)
        return nullptr;
    return new DC_RemoveLevelCommand(m_animationSet, true, GetSceneId(), std::vector<DopeSheetLevelId>{id});
}

// Null means there is nothing to undo: no importer, no scene or composition order, or no file
// inserted. Otherwise the caller owns the returned command. Errors with single files are reported
// to the user and do not show in the result.
UT_Command* DC_InsertFileCommand::Execute()
{
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_SPCompositionOrder* order = GetCompOrder();
    if (!importer) {
        // Nothing can be inserted: the user hears of every file.
        std::vector<UT_String> errors;
        for (const PL_FileSpec& file : m_files)
            errors.push_back(UnsupportedFileError(file));
        // An empty file list gives no message at all.
        if (!errors.empty())
            UT_WarningMessage(
                DC_AbstractFileImporter::ErrorReport(InsertTr("Following errors occurred during insertion:"), errors));
        return nullptr;
    }
    if (!scene || !order)
        return nullptr;
    auto result = std::make_unique<UT_ComplexCommand>();
    const UT_String title = InsertTr("Insert Files");
    if (m_progress) {
        m_progress->setCaption(title);
        m_progress->SetMsg(title);
        // One step per file. An importer given the same progress object may set its own range,
        // which is why the loop below saves and restores this one.
        m_progress->SetRange(0, unsigned(m_files.size()), 1);
        m_progress->PeekAndPump();
        m_progress->Show();
    }
    // Without a selection there is no place to insert at, so the first row of eGroup1 on the
    // current frame is used.
    if (m_position.IsEmptySelection()) {
        m_position.SetCurrentPos(m_position.GetCurrentFrame(), AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        m_position.SetSelectionToCurrentPos();
    }
    // Level, id and index of the start are taken before the loop, because m_position moves onto
    // each element as it is added. Without a level the id is -1.
    AS_DopeSheetLevelObj* startLevel = m_position.GetCurrentLevelPtr();
    const DopeSheetLevelId startId = startLevel ? startLevel->GetLevelId() : DopeSheetLevelId(-1);
    const int startIndex = order->GetIdxFromVisIdx(m_position.GetCurrentPos().visIdx);
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    std::vector<std::int32_t> added;
    std::vector<std::int32_t> commons;

    for (std::size_t n = 0; n < m_files.size(); ++n) {
        const PL_FileSpec& file = m_files[n];
        unsigned lower = 0, upper = 0, step = 1;
        if (m_progress) {
            m_progress->SetMsg(file.GetName(true));
            lower = m_progress->GetLower();
            upper = m_progress->GetUpper();
            step = m_progress->GetStep();
        }
        // Holds the commands that undo the adding of this file's element. They are run only if the
        // import into the element fails, and are otherwise dropped at the end of the turn.
        UT_ComplexCommand creation;
        auto import = std::make_unique<UT_ComplexCommand>();
        // Asked for anew in each turn, so that the names of elements added for earlier files are
        // taken into account.
        const UT_String name = scene->UniqLevelName(ElementNameOf(file));
        // The importer takes lists; passing one file at a time lets each succeed or fail by
        // itself.
        const std::vector<PL_FileSpec> one{file};
        switch (KindOf(*importer, file)) {
        case InsertKind::eImage:
        case InsertKind::eSound: {
            const bool image = KindOf(*importer, file) == InsertKind::eImage;
            // An image started from a parameter group goes after it and is not made its child,
            // whatever the caller asked for.
            if (image && startIndex >= 0 && dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(unsigned(startIndex)))) {
                m_before = false;
                m_asChild = false;
            }
            // m_before is passed on for images only; the sound call has a fixed argument.
            const bool made =
                image ? importer->AddBitmapElement(1, name, 10, m_position, false, &creation, m_before)
                      : importer->AddElement(1, name, 2, false, 10, m_position, false, &creation, true);
            if (!made)
                break;
            // The id of the new element is read from the global cell position, so this must follow
            // the adding directly, before anything else moves that position.
            const DopeSheetLevelId id = global.GetCurrentLevelId();
            // The import below works at m_position, so the position must stand on the new element
            // first. It stays there, and the next file is added from this element.
            StandOn(m_position, *order, id);
            const bool filled = image ? importer->ImportImageFile(one, m_position, import.get(), false, m_progress,
                                                                  m_scaleToScene)
                                      : importer->ImportSoundFile(one, m_position, import.get(), false, m_progress);
            // Executing the collected undo returns a command that would add the element again. It
            // is not wanted, so it is deleted at once.
            if (!filled) {
                // The element goes again.
                delete creation.Execute();
                break;
            }
            // Removing the whole level also removes what was imported into it, so the commands
            // gathered in import are not needed here and are freed with it.
            result->AddCommand(GetReverseAddElementCommand(id));
            // The two lists run in parallel, one entry each per element, and are handed together
            // to the level notification after the loop.
            added.push_back(id);
            commons.push_back(m_position.GetCommonLevelId());
            // The start level's index is looked up by id for each move, because the insertion and
            // earlier moves may have shifted it.
            if (image && m_asChild && startLevel)
                for (int k = importer->NumberOfAddedLevels(); k > 0; --k)
                    order->ChangeParent(startIndex, order->GetIdxFromLevelId(startId));
            break;
        }
        case InsertKind::eSWF:
            // Here no element is made beforehand, so the undo is whatever the importer put into
            // import, and it joins the result only on success. The movie case works the same way.
            if (importer->ImportFlashFile(one, m_position, import.get(), true, m_progress))
                result->AddCommand(import.release());
            break;
        case InsertKind::eMovie:
            if (importer->ImportMovieFile(one, m_position, import.get(), m_frameRate, true, m_progress, true, true))
                result->AddCommand(import.release());
            break;
        // Only noted for now; it is shown with all other errors once the loop is over.
        case InsertKind::eNone: importer->AddError(UnsupportedFileError(file)); break;
        }
        if (m_progress) {
            // Puts back the caption and the range saved at the top of the turn before stepping.
            // For the first file the position is set to 0 and then moved on one step.
            m_progress->setCaption(title);
            m_progress->SetRange(lower, upper, step);
            m_progress->SetPos(unsigned(n));
            m_progress->NextStep();
            m_progress->PeekAndPump();
            // Cancelling leaves the loop but keeps the files already inserted; their undo commands
            // are still returned.
            if (m_progress->Cancelled())
                break;
        }
    }

    // An empty command would put a step on the undo stack that does nothing, so null is returned
    // instead.
    if (result->IsEmpty())
        result.reset();
    // Lists image and sound elements only, since the Flash and movie cases add nothing to these
    // lists. The set needs no null test here: a scene was obtained from it above.
    if (m_notify && !added.empty() && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                                  *scene, added, commons);
    // The progress window, modal, would stand over the message and hold it.
    if (m_progress)
        m_progress->Hide();
    importer->ShowError(InsertTr("Following errors occurred during insertion:"));
    return result.release();
}
