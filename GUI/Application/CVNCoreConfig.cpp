/*
 * Supplies the core settings as three lookup tables plus a set of fixed answers about the product.
 * Init writes into the maps its caller passes in, while the getters below it take nothing from
 * those maps and return constants. The version is written out separately in the number, major,
 * minor, patch, text, bundle identifier and Mac short string getters, so a version change has to
 * touch all of them together.
 */
#include "GUI/Application/CVNCoreConfig.h"

#include "Service/Drawing/CPenStyle.h"

#include <QCoreApplication>

#include <utility>

CVNCoreConfig::~CVNCoreConfig() = default;

std::list<CPenStyle> CVNCoreConfig::GetDefaultPenStyleLst()
{
    return CPenStyle::DefaultPenStyleList();
}

UT_String CVNCoreConfig::GetDefaultDrawingLevelName(int) const
{
    // The index is ignored, so every level gets the same default name. The text is translated on
    // each call and so follows the translators installed at that moment.
    return UT_String(QCoreApplication::translate("QObject", "Drawing"));
}

void CVNCoreConfig::Init(BoolMap& b, IntMap& i, StringMap& s)
{
    // This has to come first: the writes below replace base entries with the same key, and in the
    // reverse order the base could overwrite the product's values.
    UT_ConfigCore::Init(b, i, s);

    static const std::pair<BoolConfig_t, bool> flags[] = {
        {eThumbnailRendering, false},
        {eSceneTransformLevelValid, true},
        {eScenePlanningDropDefaults, true},
        {eColorPickerOverrideKey, true},
        {ePaintContourKeepsGapArea, false},
        {ePaintCursorWithShiftAlt, true},
        {eCanvasRotation, true},
        {eNewSceneDefaultLevelsFlag, true},
        {ePaletteDefaultColors, true},
        {eDrawingElementLevels, false},
        {eProjectFileNamedAfterSet, true},
        {eGrabberTool, true},
        {ePredefinedTools, false},
        {eCloseDocumentSavesTemplates, false},
        {eGlobalRootFolderLevel, true},
        {eBool25, true},
        {eBool26, false},
        {eShaderManager, true},
        {eBool79, true},
        {eCleanUpDrawingFiles, false},
        {eCleanUpStrayDrawingFiles, false},
        // A new page goes after the scene's last frame.
        {eBool42, false},
    };
    // Indexing adds a missing key and overwrites an existing one; keys absent from the table keep
    // what the base call left there.
    for (const auto& [key, value] : flags)
        b[key] = value;

    s[eAppIcon] = UT_String("CVN.png");
    s[eAppIconSmall] = UT_String("CVN.png");

    i[eNewSceneFrameCount] = 10;
    i[eColumnWidth] = 100;
    i[eGridCellPictureSize] = 60;
    i[eAboutTextColor] = 3; // Qt::white
}

UT_String CVNCoreConfig::BuildProductNameText() const
{
    return UT_String("Celvane");
}

int CVNCoreConfig::GetProductNumber() const
{
    return 0;
}

int CVNCoreConfig::GetProductNumberMac() const
{
    return 1;
}

int CVNCoreConfig::GetVersionNumber() const
{
    // Major 8 and minor 0 written together as one integer, 80; the patch number has no digit here.
    return 80;
}

int CVNCoreConfig::GetVersionMajor() const
{
    return 8;
}

int CVNCoreConfig::GetVersionMinor() const
{
    return 0;
}

int CVNCoreConfig::GetVersionPatch() const
{
    return 0;
}

UT_String CVNCoreConfig::GetVersionText() const
{
    return UT_String("8.0");
}

UT_String CVNCoreConfig::GetMacBundleIdentifier() const
{
    // macOS tells applications apart by this identifier, and it includes the version, so changing
    // it makes the system see a different application.
    return UT_String("org.celvane.Celvane8.0");
}

UT_String CVNCoreConfig::GetMacVersionShortString() const
{
    return UT_String("8.0");
}

UT_String CVNCoreConfig::Build_DD_MimeType() const
{
    return UT_String("application/cvn.dd");
}
