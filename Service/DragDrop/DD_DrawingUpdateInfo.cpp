/*
 * Keeps the list of drawing changes that a template drop would make and answers questions about it
 * by linear search. Entries are added first, the user's choice is then set on them through
 * GetInfos, and the drop asks GetAuthorisation for each drawing. Existing drawings are looked up
 * by id and current name, new ones by template and template drawing. A change with no entry counts
 * as not authorised.
 */
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"

#include <algorithm>

DD_DrawingUpdateInfo::DD_DrawingUpdateInfo(std::int32_t commonLevelId, std::int32_t drawingId,
                                           const UT_Id& templateId, const UT_Id& templateVersionId,
                                           const UT_String& currentName, const UT_String& newName,
                                           const UT_Id& templateDrawingId, bool modifiedSinceCreated,
                                           bool newDrawing, bool sameLevelName)
    : m_commonLevelId(commonLevelId)
    , m_drawingId(drawingId)
    , m_templateId(templateId)
    , m_templateVersionId(templateVersionId)
    , m_currentName(currentName)
    , m_newName(newName)
    , m_templateDrawingId(templateDrawingId)
    , m_modified(modifiedSinceCreated)
    , m_new(newDrawing)
    , m_sameLevelName(sameLevelName)
{}

DD_DrawingUpdateInfo::~DD_DrawingUpdateInfo() = default;

DD_DrawingUpdateInfoCol::DD_DrawingUpdateInfoCol(const UT_String& templateLevelName, Matching matching)
    : m_templateLevelName(templateLevelName)
    , m_matching(matching)
{}

bool DD_DrawingUpdateInfoCol::IsElementReference(std::int32_t commonLevelId, const UT_Id& templateId) const
{
    return std::any_of(m_infos.begin(), m_infos.end(), [&](const DD_DrawingUpdateInfo& info) {
        return info.GetCommonLevelId() == commonLevelId && info.GetTemplateId() == templateId;
    });
}

void DD_DrawingUpdateInfoCol::DeleteAllReference(std::int32_t commonLevelId, const UT_Id& templateId)
{
    // Removes every match, not just the first, and so invalidates references and iterators
    // obtained through GetInfos.
    std::erase_if(m_infos, [&](const DD_DrawingUpdateInfo& info) {
        return info.GetCommonLevelId() == commonLevelId && info.GetTemplateId() == templateId;
    });
}

bool DD_DrawingUpdateInfoCol::IsElementName(std::int32_t commonLevelId, const UT_Id& templateId,
                                            bool& isElementName) const
{
    for (const DD_DrawingUpdateInfo& info : m_infos)
        if (info.GetCommonLevelId() == commonLevelId && info.GetTemplateId() == templateId) {
            // The first match decides, even if later entries for the same level and template
            // differ.
            isElementName = info.IsSameLevelName();
            return true;
        }
    // The output is written on a miss too, so only the return value tells "no entry" from "another
    // name".
    isElementName = false;
    return false;
}

bool DD_DrawingUpdateInfoCol::GetAuthorisation(std::int32_t commonLevelId, std::int32_t drawingId,
                                               const UT_String& currentName) const
{
    // New drawings are skipped, as their id of -1 identifies nothing. The name must match as well:
    // a drawing renamed since its entry was made gets false.
    for (const DD_DrawingUpdateInfo& info : m_infos)
        if (!info.IsNewDrawing() && info.GetCommonLevelId() == commonLevelId && info.GetDrawingId() == drawingId
            && info.GetCurrentName() == currentName)
            return info.IsAuthorised();
    return false;
}

bool DD_DrawingUpdateInfoCol::GetAuthorisation(std::int32_t commonLevelId, const UT_Id& templateId,
                                               const UT_Id& templateDrawingId) const
{
    // Considers only new drawings, which have no id in the level yet and are known by their
    // template drawing.
    for (const DD_DrawingUpdateInfo& info : m_infos)
        if (info.IsNewDrawing() && info.GetCommonLevelId() == commonLevelId && info.GetTemplateId() == templateId
            && info.GetTemplateDrawingId() == templateDrawingId)
            return info.IsAuthorised();
    return false;
}

void DD_DrawingUpdateInfoCol::AddInfo(const DD_DrawingUpdateInfo& info)
{
    // Duplicates are not checked for; the lookups then answer from the entry added first. Growing
    // the vector can invalidate references from GetInfos.
    m_infos.push_back(info);
}
