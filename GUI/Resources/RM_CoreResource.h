#pragma once

// RM_CoreResource: the one place that knows where the program's run-time
// files live: the resource folder that ships beside the program, its fixed
// sub-folders, the look-up of a named resource, and the lists of the add-on
// descriptions and shipped template catalogues found there. Nothing is
// cached: every call asks the bundle again.

#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>

class QDir;

class RM_CoreResource
{
public:
    using StringList = std::list<UT_String>;
    // Absolute catalogue-file paths by kind of catalogue root.
    using CatalogLists = std::map<QV_TemplateMgr::CatalogRootType, StringList>;

    // The resource folder, without a trailing "/".
    static UT_String RM_GetResourceFolderPath();
    // The resource folder followed by "/Templates/", respectively "/Styles/".
    static UT_String RM_TemplatePath();
    static UT_String RM_StyleSheetPath();
    // "Tutorials/" beside the program's installation folder, in the folder
    // that holds it.
    static UT_String RM_TutorialPath();
    // The background-picture folder of the current skin.
    static UT_String RM_AppBGPixFolderPath();
    // Whether the path lies in the folder that holds the resource folder
    // (the program's own installation).
    static bool RM_IsInResources(const UT_String& path);
    // The absolute path of a named resource ("actions.xml",
    // "cursors/macos/select.png"), looked for in the resource folder and then
    // in the language folders; empty when not found, with the debug line
    // "resource not found (<name>)" when `report` is set.
    static UT_String RM_GetResourcePath(const UT_String& name, bool report);

    // The readable "*.xml" files of the "add-ons" folder, by name ignoring case.
    static StringList RM_GoodiesFilesList();
    // Appends the shipped catalogues to the lists of general, hidden, sound,
    // basic and advanced motion templates, then sorts each list.
    static void RM_TemplateCatalogFilesLists(CatalogLists& lists);
    // Appends the "*.qvc" files of the folder's first-level sub-folders;
    // sub-folders named "Hidden" only when `withHidden` is set.
    static void AddTemplatesFromSubDirs(StringList& list, const QDir& folder, bool withHidden);
    // The list sorted, stably, by the name of the folder that holds each
    // file, compared by UTF-16 code unit.
    static StringList SortList(const StringList& list);
};

// Gives the template manager the program's template folder and shipped
// catalogues. Start-up calls it once.
void RM_InstallTemplateResources();
