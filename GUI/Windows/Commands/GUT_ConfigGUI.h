#pragma once

// GUT_ConfigGUI: the built-in switches, numbers and texts that tune the user
// interface (UT_Config<GUT_ConfigGUI>). Init fills the defaults; the
// application's configuration derives from it, calls this Init first and
// then replaces a few entries, and supplies the menu orders. It also names
// the exporters that the export commands offer.
// Most boolean readers treat a missing key as true, integers as 0 and texts
// as empty.

#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>
#include <vector>

class EX_ExporterBase;

class GUT_ConfigGUI
{
public:
    enum BoolConfig_t {
        eFrameSetUp = 0,
        eBool1 = 1,
        eBool2 = 2,
        eBool3 = 3,
        eBool4 = 4,
        eBool5 = 5,
        eBool6 = 6,
        eBool7 = 7,
        eExposureSheetFocus = 8,
        eBool9 = 9,
        eBool10 = 10,
        eBool11 = 11,
        eExposureSheetDrop = 12,
        eBool13 = 13,
        eBool14 = 14,
        eExposureSheetContextMenus = 15,
        eExposureSheetButtonBar = 16,
        eBool17 = 17,
        eBool18 = 18,
        eBool19 = 19,
        eBool20 = 20,
        eBool21 = 21,
        eBool22 = 22,
        eBool23 = 23,
        eBool24 = 24,
        eExposureSheetRowHeight = 25,
        eExposureSheetSceneChanges = 26,
        eBool27 = 27,
        eBool28 = 28,
        eSaveGoesThroughSaveAs = 29,
        eBool30 = 30,
        eBool31 = 31,
        eInsertBlankFrame = 32,
        eTemplatesFromPreferences = 33,
        eCanvasDropsIntoDrawing = 34,
        eCanvasFileDrops = 35,
        eCanvasSoundLevelDrops = 36,
        eBool37 = 37,
        eBool38 = 38,
        eBool39 = 39,
        eBool40 = 40,
        eBool41 = 41,
        eBool42 = 42,
        eIconViewItems = 43,
        eBool44 = 44,
        eBool45 = 45,
        eBool46 = 46,
        eBool47 = 47,
        eTemplateItemPictures = 48,
        eTemplateItemPictures2 = 49,
        eBool50 = 50,
        eBool51 = 51,
        eBool52 = 52,
        eDeepFrameCopy = 53,
        eInsertBlankFrameCommand = 54,
        eRemoveExposureCommand = 55,
        ePlayCommand = 56,
        eCanvasDropImportOptions = 57,
        // The about box shows the copyright line; absent from the table, so
        // it reads as true.
        eAboutCopyright = 58,
        eBool59 = 59,
        eExposureSheetFocusRect = 60,
        eBool61 = 61,
        eBool62 = 62,
        eBool63 = 63,
        eBool64 = 64,
        eBool65 = 65,
        eBool66 = 66,
        eBool67 = 67,
        eCameraDropDownMenu = 68,
        eSceneDropDownMenu = 69,
        eWorkspaceDropDownMenu = 70,
        ePenStyleEditorCommands = 71,
        eSaveWorkspaceAutomatically = 72,
        eBool73 = 73,
        eBool74 = 74,
        eBool75 = 75,
        eBool76 = 76,
        eBool77 = 77,
        eStatusBar = 78,
        eWizardWebButtons = 79,
        eBool80 = 80,
        eBool81 = 81,
        eBool82 = 82,
        eNewProjectWizard = 83,
        eTemplateCategories = 84,
        eActionFileLoader = 85,
        eBool86 = 86,
        eBool87 = 87,
        eBool88 = 88,
        // The start page's file lists in two columns.
        eTwoColumnFileLists = 89,
    };

    enum IntConfig_t {
        // The margin of the scrolling credits, in pixels.
        eCreditsMargin = 3,
        eInt4 = 4,
        eInt5 = 5,
        // The sound track's geometry in pixels.
        eSoundTrackHeight = 6,
        eSoundTrackCellWidth = 7,
        eSoundTrackCellHeight = 8,
        eSoundTrackCellSpacing = 9,
        eInt10 = 10,
        eInt11 = 11,
        eInt12 = 12,
        eInt13 = 13,
        eInt14 = 14,
        eInt15 = 15,
        eInt16 = 16,
        eInt17 = 17,
        eInt18 = 18,
        eInt19 = 19,
        eInt20 = 20,
        eInt21 = 21,
        eInt22 = 22,
        eInt23 = 23,
        eInt24 = 24,
        eInt25 = 25,
        eInt26 = 26,
        eInt27 = 27,
        eInt28 = 28,
        eInt29 = 29,
        eInt30 = 30,
        eInt31 = 31,
        eInt32 = 32,
        eInt33 = 33,
        eInt34 = 34,
        eInt35 = 35,
        eInt36 = 36,
        eInt37 = 37,
        // Recent projects on the start page; twice the rows of a two-column list.
        eRecentProjectsShown = 38,
    };

    enum StringConfig_t {
        eHelpStringsTable = 0,
        eUserGuide = 1,
        eHelpPDF = 2,
        eTargetAppExtensions = 3,
        eSampleProject = 4,
        eSampleProject2 = 5,
        eLibraryTitle = 6,
        eSoundsCatalogueTitle = 7,
        eLipSyncCatalogueTitle = 8,
        eBrowseEntry = 9,
        eOnlineDocumentation = 10,
    };

    using BoolMap = std::map<BoolConfig_t, bool>;
    using IntMap = std::map<IntConfig_t, int>;
    using StringMap = std::map<StringConfig_t, UT_String>;

    virtual ~GUT_ConfigGUI() = default;

    // Assigns every key of the three tables, over what they hold.
    virtual void Init(BoolMap& bools, IntMap& ints, StringMap& strings);
    // Replaces the list's content by new exporters: SWF first, then
    // QuickTime. The list holds their only references.
    virtual void GetExporterList(std::vector<UT_SharedPtr<EX_ExporterBase>>& exporters);
    // Appends the window ids of the show/hide-windows menu (-1: separator).
    virtual void GetWindowsMenuOrder(std::list<int>& order) = 0;
    // Appends the tool-bar keys of the tool-bars menu ("": separator).
    virtual void GetToolBarsMenuOrder(std::list<UT_String>& order) = 0;

    static GUT_ConfigGUI* GetInstance() { return UT_Config<GUT_ConfigGUI>::GetInstance(); }
};

using GUT_GUIConfig = UT_Config<GUT_ConfigGUI>;
