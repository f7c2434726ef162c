#pragma once

// What dropping a template again would change in the levels that hold
// drawings taken from it: one entry per drawing to update or create, which
// the user authorises before the drop applies them.

#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <vector>

class DD_DrawingUpdateInfo
{
public:
    // drawingId -1: a new drawing.
    DD_DrawingUpdateInfo(std::int32_t commonLevelId, std::int32_t drawingId, const UT_Id& templateId,
                         const UT_Id& templateVersionId, const UT_String& currentName, const UT_String& newName,
                         const UT_Id& templateDrawingId, bool modifiedSinceCreated, bool newDrawing,
                         bool sameLevelName);
    ~DD_DrawingUpdateInfo();

    std::int32_t GetCommonLevelId() const { return m_commonLevelId; }
    std::int32_t GetDrawingId() const { return m_drawingId; }
    const UT_Id& GetTemplateId() const { return m_templateId; }
    const UT_Id& GetTemplateVersionId() const { return m_templateVersionId; }
    const UT_String& GetCurrentName() const { return m_currentName; }
    const UT_String& GetNewName() const { return m_newName; }
    const UT_Id& GetTemplateDrawingId() const { return m_templateDrawingId; }
    bool IsModifiedSinceCreated() const { return m_modified; }
    bool IsNewDrawing() const { return m_new; }
    // The level's name equals the template's level name.
    bool IsSameLevelName() const { return m_sameLevelName; }
    // The user allowed the change; new entries start allowed.
    bool IsAuthorised() const { return m_authorised; }
    void SetAuthorised(bool on) { m_authorised = on; }

private:
    std::int32_t m_commonLevelId;
    std::int32_t m_drawingId;
    UT_Id m_templateId;
    UT_Id m_templateVersionId;
    UT_String m_currentName;
    UT_String m_newName;
    UT_Id m_templateDrawingId;
    bool m_modified;
    bool m_new;
    bool m_sameLevelName;
    bool m_authorised = true;
};

class DD_DrawingUpdateInfoCol
{
public:
    // Template drawings match the level's by template drawing id or by name.
    enum Matching : int { eById = 0, eByName = 1, eNoMatching = 2 };

    DD_DrawingUpdateInfoCol(const UT_String& templateLevelName, Matching matching);

    const UT_String& GetTemplateLevelName() const { return m_templateLevelName; }
    void SetTemplateLevelName(const UT_String& name) { m_templateLevelName = name; }
    bool IsDrawingId() const { return m_matching == eById; }
    bool IsDrawingName() const { return m_matching == eByName; }

    // Some entry refers to that common level and template.
    bool IsElementReference(std::int32_t commonLevelId, const UT_Id& templateId) const;
    void DeleteAllReference(std::int32_t commonLevelId, const UT_Id& templateId);
    // Whether some entry refers to that common level and template; isElementName
    // then tells whether its level bears the template level's name.
    bool IsElementName(std::int32_t commonLevelId, const UT_Id& templateId, bool& isElementName) const;
    // Whether the user allowed updating that drawing (entries of the same
    // common level, id and current name).
    bool GetAuthorisation(std::int32_t commonLevelId, std::int32_t drawingId, const UT_String& currentName) const;
    // Whether the user allowed creating the template's drawing in that level.
    bool GetAuthorisation(std::int32_t commonLevelId, const UT_Id& templateId, const UT_Id& templateDrawingId) const;
    void AddInfo(const DD_DrawingUpdateInfo& info);

    std::vector<DD_DrawingUpdateInfo>& GetInfos() { return m_infos; }
    const std::vector<DD_DrawingUpdateInfo>& GetInfos() const { return m_infos; }

private:
    UT_String m_templateLevelName;
    Matching m_matching;
    std::vector<DD_DrawingUpdateInfo> m_infos;
};
