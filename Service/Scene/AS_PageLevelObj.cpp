/*
 * Makes levels whose drawings are pages, copies them, and fills new drawing records with a page.
 * InitDrawing asks DefaultPageFile for a file to start from, and an empty file spec there means
 * that the page stays blank. That lookup depends on a resolver installed from outside; until one
 * is, new pages start blank.
 */
#include "Service/Scene/AS_PageLevelObj.h"

#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_PageStyle.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

CVN_REGISTER_STORED_CLASS(AS_PageLevelObj, "AS_PageLevelObj", AS_PageLevelObj::kTypeId)

namespace {

AS_PageLevelObj::ResourceResolver s_resolver = nullptr;

// The default page file of the page's style, when the configuration asks
// for it (core boolean 68 present and false) and the file is there.
PL_FileSpec DefaultPageFile(const GR_PageObj& page)
{
    using Config = UT_Config<UT_ConfigCore>;
    if (!s_resolver || !Config::HasBool(UT_ConfigCore::eOnePageElementPerPage)
        || Config::GetBool(UT_ConfigCore::eOnePageElementPerPage, true))
        return PL_FileSpec();
    // A page without a page style names no default file, so it stays empty.
    const auto* style = dynamic_cast<const GR_PageStyle*>(page.GetStyle());
    if (!style)
        return PL_FileSpec();
    const UT_String name = style->pageFormat().getDefaultPagePath();
    const UT_String path = name.empty() ? UT_String() : s_resolver(name);
    if (path.empty())
        return PL_FileSpec();
    const PL_FileSpec file(path);
    // The file is tested for here, so a missing default page gives an empty page and not a failed
    // load.
    return CDatabaseManager::FileExists(file) ? file : PL_FileSpec();
}

} // namespace

AS_PageLevelObj::ResourceResolver AS_PageLevelObj::InstallResourceResolver(ResourceResolver resolver)
{
    ResourceResolver before = s_resolver;
    s_resolver = resolver;
    return before;
}

AS_PageLevelObj* AS_PageLevelObj::BuildLevel(const UT_String& name, const DopeSheetLevelId& id)
{
    // The level and its shared part get the same id.
    return new AS_PageLevelObj(id, new AS_CommonPageLevel(name, id));
}

AS_PageLevelObj::AS_PageLevelObj()
    : AS_DrawingLevelObj(ePageLevel)
{}

AS_PageLevelObj::AS_PageLevelObj(const DopeSheetLevelId& id, AS_CommonPageLevel* shared, AS_CommonPegLevel* source)
    : AS_DrawingLevelObj(id, ePageLevel, shared, source)
{}

AS_ClonableLevel* AS_PageLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData)
{
    // A duplicate gets a shared part of its own under the new name, so the drawings must be copied
    // into it separately. The peg part is passed on from this level.
    auto* shared = new AS_CommonPageLevel(name, id);
    auto* copy = new AS_PageLevelObj(id, shared, GetCommonPegLevel());
    CloneCore(copy);
    if (withData) {
        CloneData(copy);
        if (GetCommon())
            shared->CloneDrawings(GetCommon());
    }
    return copy;
}

AS_ClonableLevel* AS_PageLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    // The clone is built on this level's own shared part, so both show the same pages and a change
    // to a page appears in both. No second shared part or name is made.
    auto* clone = new AS_PageLevelObj(id, dynamic_cast<AS_CommonPageLevel*>(GetCommon()));
    CloneCore(clone);
    if (withData)
        CloneData(clone);
    return clone;
}

void AS_PageLevelObj::InitDrawing(const DopeSheetDrawingId& id)
{
    AS_CommonDrawingLevel* shared = GetCommon();
    // Without a record there is nothing to hold a page, so none is created.
    AS_DopeSheetDrawingObj* record = shared ? shared->GetDrawing(id) : nullptr;
    if (!record)
        return;
    auto* page = new GR_PageObj;
    // The new page is made first because its style decides which default file applies.
    const PL_FileSpec file = DefaultPageFile(*page);
    if (file.IsValid()) {
        try {
            CDatabaseManager::LoadPageObj(file, page, nullptr);
        } catch (const DB_Exception&) {
            // Logged by the load; a damaged default page leaves the new
            // page empty rather than half read.
            delete page;
            page = new GR_PageObj;
        }
    }
    // The page is attached only when loading is over, so the record does not get to see the
    // half-read page deleted above.
    record->SetDrawingObj(page);
}
