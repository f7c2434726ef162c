/*
 * Supplies the base configuration: Init fills the three shared tables, and the other methods
 * answer with fixed defaults or with texts built from the product's name and version. Those two
 * parts come from the derived class, so Init may run only on a fully constructed object, as
 * Install does. Some methods read the tables back, which means their answers depend on Init having
 * run and on any entries the product overwrote afterwards.
 */
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"
#include "Service/UtilitiesSrv/UT_ProgramFolder_p.h"

#include <QCoreApplication>
#include <QDir>

UT_ConfigCore::~UT_ConfigCore() = default;

void UT_ConfigCore::GetDefaultColors(std::vector<CM_Rgba>& colors) const
{
    static const unsigned char rgb[8][3] = {{0, 0, 0},      {0, 129, 199}, {0, 178, 239},  {0, 172, 81},
                                            {237, 24, 141}, {235, 42, 46}, {247, 175, 38}, {253, 234, 41}};
    // Appends without clearing, so colours already in the list stay in front. Each one is opaque,
    // with alpha 255.
    for (const auto& c : rgb)
        colors.emplace_back(c[0], c[1], c[2], 255);
}

bool UT_ConfigCore::IsProjectFile(const UT_String& name) const
{
    // The extension is read from the table at each call, so a product that replaces the entry
    // changes this test without overriding it.
    return PL_FileSpec(name).HasExtension(UT_CoreConfig::GetString(eProjectExtension));
}

std::list<UT_String> UT_ConfigCore::GetTemplateBrowserFilter() const
{
    // Uses the filter entry, which is separate from the extension that IsProjectFile compares; a
    // product that changes one has to change the other.
    return {UT_CoreConfig::GetString(eProjectFilter)};
}

unsigned int UT_ConfigCore::GetDopeSheetBkgColor()
{
    return 0xFFFFFFFFu;
}

std::list<UT_String> UT_ConfigCore::GetListOfPrjFoldersToCreate()
{
    return {UT_String("Bitmap"), UT_String("Drawing")};
}

std::map<int, UT_String> UT_ConfigCore::GetDefaultSoundLevelsName()
{
    // No names by default; a product that wants named levels overrides this.
    return {};
}

void UT_ConfigCore::GetDefaultPageFormat(std::vector<UT_PageFormat::eFormat>& formats)
{
    formats.push_back(UT_PageFormat::eLetter);
    formats.push_back(UT_PageFormat::eA4);
    formats.push_back(UT_PageFormat::eCustom);
}

UT_String UT_ConfigCore::BuildProductNameTextForDisplay() const
{
    // This one is virtual and BuildProductName is not, so a product can change the name it shows
    // without moving its registry key.
    return BuildProductNameText() + " " + GetVersionText();
}

UT_String UT_ConfigCore::BuildProductName() const
{
    return BuildProductNameText() + " " + GetVersionText();
}

UT_String UT_ConfigCore::BuildRegistryHeader() const
{
    // The version is part of the key, so each version text has its own settings. With the name
    // text "Demo" and version "3" the last part is "Demo 3", followed by a backslash that lets a
    // value or sub-key name be appended directly.
    return UT_String("Software\\Quorvane Animation Inc.\\") + BuildProductName() + "\\";
}

UT_String UT_ConfigCore::GetAboutImageFilePath()
{
    return UT_String("about.png");
}

UT_String UT_ConfigCore::GetDefaultLevelName(DefaultLevelName_t kind)
{
    switch (kind) {
    case eSoundTrackEffects: return UT_String("Sound Track Effects");
    case eSoundTrackRecord: return UT_String("Sound Track Record");
    case eSoundTrackImport: return UT_String("Sound Track Import");
    }
    // Reached only for a value outside the enumeration, which reads as an empty name.
    return UT_String();
}

void UT_ConfigCore::Init(BoolMap& b, IntMap& i, StringMap& s)
{
    // Index, value: every entry is assigned, over whatever the map held.
    static const std::pair<int, bool> bools[] = {
        {0, false},  {1, false},  {2, false},  {3, false},  {4, true},   {5, false},  {6, false},  {7, false},
        {8, false},  {9, true},   {10, true},  {11, true},  {12, false}, {13, false}, {14, false}, {15, false},
        {16, false}, {17, true},  {18, true},  {19, true},  {20, true},  {21, true},  {22, true},  {23, false},
        {24, false}, {25, false}, {26, true},  {27, true},  {28, false}, {29, false}, {30, false}, {31, true},
        {32, true},  {33, true},  {34, true},  {35, false}, {36, false}, {37, false}, {38, false}, {39, false},
        {40, false}, {41, false}, {42, false}, {43, true},  {44, true},  {45, false}, {46, false}, {47, true},
        {48, false}, {49, true},  {50, true},  {51, false}, {52, true},  {53, false}, {54, false}, {55, false},
        {56, false}, {57, true},  {58, true},  {59, false}, {60, false}, {61, true},  {62, false}, {63, true},
        {64, false}, {65, false}, {66, false}, {67, false}, {68, false}, {69, true},  {70, false}, {71, true},
        {72, true},  {73, true},  {74, false}, {75, false}, {76, false}, {77, false}, {78, false}, {79, false},
        {80, true},  {81, true},
    };
    // The numbers are enumerator values, so the table and the enumeration must change together:
    // {4, true} sets eExposureSheetPasteInserts. All of 0 to 81 are present, so no flag falls back
    // to a reader's own default once this has run.
    for (const auto& [key, value] : bools)
        b[BoolConfig_t(key)] = value;

    // There is no 9, as the enumeration has none either. An entry added to the enumeration but not
    // here stays absent, and GetInt then returns whatever fallback its caller passes.
    static const std::pair<int, int> ints[] = {
        {0, 1},   {1, 100},   {2, 100000}, {3, 1},     {4, 0},    {5, 0},    {6, 1},    {7, 1},    {8, 0},
        {10, 14}, {11, 1280}, {12, 12},    {13, 720},  {14, 100}, {15, 100}, {16, 125}, {17, 640}, {18, 480},
        {19, 0},  {20, 2},    {21, 2},     {22, 0},    {23, 1},   {24, 0},   {25, -1},  {26, 1},   {27, 1},
        {28, 4},  {29, 1250}, {30, 1000},  {31, 2300}, {32, 0},   {33, 6},   {34, 500},
    };
    for (const auto& [key, value] : ints)
        i[IntConfig_t(key)] = value;

    // Built once and used twice: in the fallback folder and as the product name entry.
    const UT_String productName = BuildProductName();
    // Temporary data (caches, recordings, unpacked archives) goes to the
    // user's private program folder, not a predictable name in the shared
    // temporary folder where another user could plant links.
    UT_String temporary = UT_ProgramTempFolder();
    if (temporary.empty()) {
        qWarning("No private program folder; temporary data goes to the system temporary folder");
        // The closing separator lets callers append a file name directly. The product name keeps
        // this data apart from that of other programs in the shared folder.
        temporary = UT_String(QDir::tempPath() + QDir::separator() + productName.ToQString() + QDir::separator());
    }
    s[eTemporaryFolder] = temporary;
    // Extensions are stored without a dot, while the filter on the next line is a wildcard pattern
    // for the same extension; keep the two in step.
    s[eProjectExtension] = UT_String("qvp");
    s[eProjectFilter] = UT_String("*.qvp");
    s[ePackageExtension] = UT_String("qvpd");
    s[eDrawingExtension] = UT_String("qvd");
    s[ePageLevelExtension] = UT_String("tpo");
    s[eTemplateExtension] = UT_String("qvx");
    // This and the name, version and image entries are copies of what the methods return now. A
    // product that overwrites one of the entries does not change the method's answer, nor the
    // other texts built from it.
    s[eRegistryHeader] = BuildRegistryHeader();
    s[eProductName] = productName;
    s[eProductNameText] = BuildProductNameText();
    s[eAppIcon] = UT_String("AppIconPng.png");
    s[eAppIconSmall] = UT_String("AppIconPng_small.png");
    s[eProductNameText2] = BuildProductNameText();
    s[eVersionText] = GetVersionText();
    s[eAboutImage] = GetAboutImageFilePath();
    s[eString17] = UT_String("quorvane");
    s[eDragDropMimeType] = Build_DD_MimeType();
    // The name comes first and the version last: "Demo" and "3" give "Demo - Global Libraries 3",
    // so each version has its own folder name.
    s[eGlobalLibrariesFolder] = BuildProductNameText() + " - Global Libraries " + GetVersionText();
    s[eDefaultSkin] = UT_String("Default_mac");
    s[eMenuBarFile] = UT_String("default_menu_bar.xml");
    s[eMenuBarFile2] = UT_String("default_menu_bar.xml");
    s[eString25] = UT_String();
    s[eNewTextObjectCompare] = UT_String();
    s[eString27] = UT_String();
    s[eString28] = UT_String("255,255,255");
    s[eConverterProgram] = UT_String("QuorvaneFileConverter.exe");
    s[eConverterEnvironmentKey] = UT_String("QUORVANE_FILECONVERTER");
}
