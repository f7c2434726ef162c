#pragma once

// UT_ConfigCore: the core configuration of the product: boolean, integer
// and text constants read by enumerator index (UT_Config<UT_ConfigCore>),
// plus derived values (default colours, pens, page formats, folders, names).
// It is abstract: the product's configuration derives from it, lets Init
// fill the base defaults first, then overwrites its own entries, and answers
// the name and version operations.

#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_PageFormatTypes.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>
#include <vector>

class CM_Rgba;
class CPenStyle;

class UT_ConfigCore
{
public:
    enum BoolConfig_t {
        eLimitedDrawingTools = 0,
        ePaintContourKeepsGapArea = 1,
        eSceneTransformLevelValid = 2,
        eScenePlanningDropDefaults = 3,
        eExposureSheetPasteInserts = 4,
        eColorPickerOverrideKey = 5,
        ePaintCursorWithShiftAlt = 6,
        eCanvasNavigationLocked = 7,
        eCanvasRotation = 8,
        eDragDropSpecialKey = 9,
        eOnionSkinShadeDefault = 10,
        eRenderingPreferences = 11,
        eNewSceneDefaultLevelsFlag = 12,
        ePaletteDefaultColors = 13,
        eOnionSkinFixedCounts = 14,
        eOnionSkinEnabledDefault = 15,
        eExposureSheetThumbnails = 16,
        eDrawingElementLevels = 17,
        eBool18 = 18,
        eBool19 = 19,
        eBool20 = 20,
        eSceneCanvasLevelMatrix = 21,
        eThumbnailRendering = 22,
        eOpenGLFSAADefault = 23,
        eProjectFileNamedAfterSet = 24,
        eBool25 = 25,
        eBool26 = 26,
        eCloseDocumentSavesTemplates = 27,
        eBool28 = 28,
        eBool29 = 29,
        eSelectionOverPageElements = 30,
        eCurrentColorChange = 31,
        eCurrentColorChange2 = 32,
        ePreferencesCommand = 33,
        eDrawOnTopDefault = 34,
        eBool35 = 35,
        eBool36 = 36,
        eGrabberTool = 37,
        eExposureSheetGridLayout = 38,
        eExposureSheetGridDrop = 39,
        ePrintFullPage = 40,
        ePrintSceneBackground = 41,
        eBool42 = 42,
        eNativeToolBars = 43,
        eCanvasAcceptsExternalFiles = 44,
        eCompositionOrderSetting = 45,
        ePredefinedTools = 46,
        eTextToolEnabled = 47,
        eFixedCanvasSize = 48,
        eRectangleToolPress = 49,
        eGlobalTemplateCount = 50,
        eStoreLockedTemplatePaths = 51,
        eGlobalRootFolderLevel = 52,
        eKeepTemplateThumbnails = 53,
        eAdjustSoundLength = 54,
        eBoundedFrameNavigation = 55,
        eOverrideToolSelection = 56,
        eBool57 = 57,
        eDrawCameraFrame = 58,
        eBool59 = 59,
        eSoundCommands = 60,
        eReportMissingDrawings = 61,
        eBool62 = 62,
        eCutCopyPasteState = 63,
        eExportDialogSettings = 64,
        eCurrentSoundLevelLookup = 65,
        eScenePlanningPasteFlag = 66,
        eShaderManager = 67,
        eOnePageElementPerPage = 68,
        ePageElementOutline = 69,
        ePrepareNewCellDrawing = 70,
        eInsertCells = 71,
        eSelectAllPageElements = 72,
        eCurrentPageElementFallback = 73,
        eMovieExportFrames = 74,
        ePanningVideoComposition = 75,
        eSelectionCursor = 76,
        eConverterProduct = 77,
        eCloudStateIcons = 78,
        eBool79 = 79,
        eCleanUpDrawingFiles = 80,
        eCleanUpStrayDrawingFiles = 81,
    };

    enum IntConfig_t {
        eNewSceneFrameCount = 0,
        eEmptyFramesAfterLast = 1,
        eMaxSceneFrames = 2,
        eStartDrawingLevels = 3,
        eStartBitmapLevels = 4,
        eStartPageLevels = 5,
        eOnionSkinPrevious = 6,
        eOnionSkinNext = 7,
        eInt8 = 8,
        eRenderingTypeDefault = 10,
        eCanvasWidth = 11,
        eDefaultFrameRate = 12,
        eCanvasHeight = 13,
        eColumnWidth = 14,
        eGridCellPictureSize = 15,
        eGridHeightExtra = 16,
        eExportWidth = 17,
        eExportHeight = 18,
        eInt19 = 19,
        eAboutTextColor = 20,
        eCreditsTextColor = 21,
        eSoundLevelPosition = 22,
        ePageFormatDefault = 23,
        ePageOrientationDefault = 24,
        ePageElementDefaultLayers = 25,
        eFirstPageCells = 26,
        eInt27 = 27,
        eInt28 = 28,
        ePanningTransitionMs = 29,
        ePanningPanelMs = 30,
        ePanningPanelExtraMs = 31,
        ePageElementCurrentLayer = 32,
        eInt33 = 33,
        eInt34 = 34,
    };

    enum StringConfig_t {
        eString1 = 1, // never assigned: reads as empty
        eTemporaryFolder = 2,
        eProjectExtension = 3,
        eProjectFilter = 4,
        ePackageExtension = 5,
        eDrawingExtension = 6,
        ePageLevelExtension = 7,
        eTemplateExtension = 8,
        eRegistryHeader = 9,
        eProductName = 10,
        eProductNameText = 11,
        eAppIcon = 12,
        eAppIconSmall = 13,
        eProductNameText2 = 14,
        eVersionText = 15,
        eAboutImage = 16,
        eString17 = 17,
        eDragDropMimeType = 19,
        eGlobalLibrariesFolder = 20,
        eDefaultSkin = 22,
        eMenuBarFile = 23,
        eMenuBarFile2 = 24,
        eString25 = 25,
        eNewTextObjectCompare = 26,
        eString27 = 27,
        eString28 = 28,
        eConverterProgram = 29,
        eConverterEnvironmentKey = 30,
    };

    enum DefaultLevelName_t {
        eSoundTrackEffects = 0,
        eSoundTrackRecord = 1,
        eSoundTrackImport = 2,
    };

    using BoolMap = std::map<BoolConfig_t, bool>;
    using IntMap = std::map<IntConfig_t, int>;
    using StringMap = std::map<StringConfig_t, UT_String>;

    virtual ~UT_ConfigCore();

    virtual UT_String GetDefaultDrawingLevelName(int index) const = 0;
    // Appends the eight default colours of a new palette.
    virtual void GetDefaultColors(std::vector<CM_Rgba>& colors) const;
    // Whether the path has the project file extension (string entry 3).
    virtual bool IsProjectFile(const UT_String& name) const;
    virtual std::list<UT_String> GetTemplateBrowserFilter() const;
    // The exposure sheet's background, 0xFFFFFFFF: all four channels 255.
    virtual unsigned int GetDopeSheetBkgColor();
    // Sub-folders made in every scene folder.
    virtual std::list<UT_String> GetListOfPrjFoldersToCreate();
    // The default pens of a new project. The pen style belongs to the drawing
    // model, above this library, so the product's configuration answers it
    // (from CPenStyle::DefaultPenStyleList).
    virtual std::list<CPenStyle> GetDefaultPenStyleLst() = 0;
    // Names of the sound levels of a new scene by level position.
    virtual std::map<int, UT_String> GetDefaultSoundLevelsName();
    // Assigns every entry of the three tables, over what they hold.
    virtual void Init(BoolMap& bools, IntMap& ints, StringMap& strings);
    virtual UT_String BuildProductNameText() const = 0;
    virtual UT_String BuildProductNameTextForDisplay() const;
    virtual int GetProductNumber() const = 0;
    virtual int GetProductNumberMac() const = 0;
    virtual int GetVersionNumber() const = 0;
    virtual int GetVersionMajor() const = 0;
    virtual int GetVersionMinor() const = 0;
    virtual int GetVersionPatch() const = 0;
    virtual UT_String GetVersionText() const = 0;
    virtual UT_String GetMacBundleIdentifier() const = 0;
    virtual UT_String GetMacVersionShortString() const = 0;
    virtual UT_String Build_DD_MimeType() const = 0;
    // Appends the page formats offered: Letter, A4 and the custom format.
    virtual void GetDefaultPageFormat(std::vector<UT_PageFormatTypes::eFormat>& formats);

    UT_String BuildProductName() const;
    UT_String BuildRegistryHeader() const;
    UT_String GetAboutImageFilePath();
    static UT_String GetDefaultLevelName(DefaultLevelName_t kind);

    // The installed core configuration, or null before start-up installs it.
    static UT_ConfigCore* GetInstance() { return UT_Config<UT_ConfigCore>::GetInstance(); }
};

using UT_CoreConfig = UT_Config<UT_ConfigCore>;
