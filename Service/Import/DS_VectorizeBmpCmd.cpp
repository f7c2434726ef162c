/*
 * Runs a bitmap vectoriser as an undoable step, either on the bitmaps it already holds or on a
 * whole level, for which a new drawing level is made first. Each change made on the way hands back
 * its reverse, and these are gathered in one complex command that undoes the whole step. The level
 * variant has to read everything it needs from the source level first, because creating the new
 * level moves the shared iterator. A null result means there is nothing to undo.
 */
#include "Service/Import/DS_VectorizeBmpCmd.h"

#include "Service/Bitmap/Vectorize/BM_BmpVectorizeBase.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <memory>

DS_VectorizeBmpCmd::DS_VectorizeBmpCmd(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                       AS_CellIterator& cells, BM_BmpVectorizeBase* vectorizer, UT_Progress* progress)
    : DC_Command(set, notify, scene)
    , m_vectorizer(vectorizer)
    , m_cells(&cells)
    , m_progress(progress)
{}

UT_ComplexCommand* DS_VectorizeBmpCmd::Execute()
{
    if (!m_vectorizer || !m_vectorizer->HasBitmap())
        return nullptr;
    // The unique pointer owns the gathered command until release() passes it to the caller, so an
    // early return frees it.
    auto command = std::make_unique<UT_ComplexCommand>();
    UT_Command* run = m_vectorizer->VectorizeBmpCommand(m_progress, false, GetNotify(), 0, 0);
    if (!run) {
        // Cancelled before its first picture, or nothing came of it: the new
        // element would be left empty, so it goes again.
        std::unique_ptr<UT_Command>(command->Execute());
        return nullptr;
    }
    command->AddCommand(run);
    return command.release();
}

DS_VectorizeBmpLevelCmd::DS_VectorizeBmpLevelCmd(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                                 AS_CellIterator& cells, BM_BmpVectorizeBase* vectorizer,
                                                 UT_String levelName, UT_Progress* progress)
    : DC_Command(set, notify, scene)
    , m_vectorizer(vectorizer)
    , m_cells(&cells)
    , m_progress(progress)
    , m_levelName(std::move(levelName))
{}

UT_ComplexCommand* DS_VectorizeBmpLevelCmd::Execute()
{
    if (!m_vectorizer)
        return nullptr;
    // The placement is copied now, while the iterator still stands on the source level. Without a
    // source, scale 1 and offset 0 leave the new level where it is created.
    AS_PegLevelBase* source = m_cells->GetCurrentPegLevelBasePtr();
    const float scaleEW = source ? float(source->GetPegStaticScaleEW()) : 1.0f;
    const float scaleNS = source ? float(source->GetPegStaticScaleNS()) : 1.0f;
    const float offsetEW = source ? float(source->GetOffsetEW()) : 0.0f;
    const float offsetNS = source ? float(source->GetOffsetNS()) : 0.0f;
    const float offsetFB = source ? float(source->GetOffsetFB()) : 0.0f;

    // The list is emptied first so that bitmaps from an earlier selection do not end up in this
    // level. The selection has to be collected before the new level exists, as the iterator would
    // then point at that one.
    m_vectorizer->ClearBitmapList();
    m_vectorizer->AddSelection(*m_cells);
    if (!m_vectorizer->HasBitmap())
        return nullptr;
    auto command = std::make_unique<UT_ComplexCommand>();
    CAnimationSetObj* set = GetAnimationSet();
    CDopeSheetObj* scene = set ? set->GetDopeSheet(GetSceneId()) : nullptr;
    // Up to here the scene is untouched, so these exits need no undo.
    if (!scene)
        return nullptr;
    const UT_String wanted =
        m_levelName.empty() ? UT_String(QCoreApplication::translate("QObject", "Drawing")) : m_levelName;
    // The name is made unique before the level is created, so the new level cannot clash with one
    // already in the scene.
    const UT_String name = scene->UniqLevelName(wanted);
    // This column is used twice: as the place for the new level and, after the creation, as the
    // position the iterator is set to.
    const AS_COVisIdx column = m_cells->GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    DC_CreateLevelCommand create(set, GetNotify(), 1, name, AS_DopeSheetLevelType(eVectorDrawingLevel), false, column,
                                 1, GetSceneId(), true);
    UT_Command* created = create.Execute();
    if (!created)
        return nullptr;
    command->AddCommand(created);
    // The level command leaves the iterator on the new level.
    const std::vector<DopeSheetLevelId>& ids = create.GetCreatedIds();
    // If the command reports no id, the iterator's current level stands in. That works only before
    // the next line moves the iterator.
    const DopeSheetLevelId level = ids.empty() ? m_cells->GetCurrentLevelId() : ids.front();
    m_cells->SetCurrentPos(m_cells->GetCurrentFrame(), column);

    // Applies one property to the new level and keeps its reverse. A change that returns no
    // reverse adds nothing to the undo.
    auto update = [&](DC_UpdateElementCommand::enElementDataType kind, DC_UpdateElementCommand::stElementData_t data) {
        DC_UpdateElementCommand change(set, level, kind, data, GetSceneId());
        if (UT_Command* reverse = change.Execute())
            command->AddCommand(reverse);
    };
    // Proportional scaling is turned off before the two scales are written one by one, since the
    // source may have different ones, say 2 and 1.
    DC_UpdateElementCommand::stElementData_t proportions;
    proportions.flag = false;
    update(DC_UpdateElementCommand::eProportionalScaling, proportions);
    DC_UpdateElementCommand::stElementData_t ew;
    ew.value = double(scaleEW);
    update(DC_UpdateElementCommand::eScaleEW, ew);
    DC_UpdateElementCommand::stElementData_t ns;
    ns.value = double(scaleNS);
    update(DC_UpdateElementCommand::eScaleNS, ns);
    DC_UpdateElementCommand::stElementData_t offset;
    offset.x = double(offsetEW);
    offset.y = double(offsetNS);
    offset.z = double(offsetFB);
    update(DC_UpdateElementCommand::eOffset, offset);

    // The pictures are made last, when the level and its placement are in place, and their reverse
    // joins those of the level.
    UT_Command* run = m_vectorizer->VectorizeBmpCommand(m_progress, false, GetNotify(), 0, 0);
    // Executing the gathered command takes back the placement and the new level together. The
    // command it returns would bring them back, so it is deleted at once and the caller gets null.
    if (!run) {
        // Cancelled before its first picture, or nothing came of it: the new
        // element would be left empty, so it goes again.
        std::unique_ptr<UT_Command>(command->Execute());
        return nullptr;
    }
    command->AddCommand(run);
    return command.release();
}
