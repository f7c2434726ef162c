/*
 * Supplies the interface's default settings and the list of exporters. Numeric switches and sizes
 * come from static key/value tables whose plain integers are cast to the enum types, while the
 * texts are assigned one by one. Each assignment overwrites what the map held, so a derived class
 * has to set its own entries after this Init has run, not before.
 */
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"

#include <utility>

void GUT_ConfigGUI::Init(BoolMap& b, IntMap& i, StringMap& s)
{
    // The keys run from 0 to 89 with 58 left out, so from 59 on the rows no longer start at
    // multiples of eight.
    static const std::pair<int, bool> bools[] = {
        {0, false},  {1, true},   {2, true},   {3, false},  {4, true},   {5, true},   {6, true},   {7, true},
        {8, true},   {9, true},   {10, true},  {11, true},  {12, true},  {13, true},  {14, true},  {15, true},
        {16, true},  {17, false}, {18, true},  {19, true},  {20, true},  {21, true},  {22, false}, {23, false},
        {24, false}, {25, true},  {26, true},  {27, false}, {28, false}, {29, false}, {30, false}, {31, true},
        {32, true},  {33, false}, {34, false}, {35, true},  {36, true},  {37, true},  {38, true},  {39, true},
        {40, false}, {41, true},  {42, true},  {43, false}, {44, true},  {45, true},  {46, true},  {47, true},
        {48, false}, {49, true},  {50, false}, {51, true},  {52, true},  {53, true},  {54, true},  {55, true},
        {56, true},  {57, true},  {59, true},  {60, true},  {61, true},  {62, true},  {63, true},  {64, true},
        {65, true},  {66, false}, {67, false}, {68, true},  {69, true},  {70, true},  {71, true},  {72, false},
        {73, true},  {74, true},  {75, true},  {76, false}, {77, false}, {78, true},  {79, false}, {80, false},
        {81, true},  {82, false}, {83, true},  {84, false}, {85, true},  {86, false}, {87, true},  {88, false},
        {89, false}};
    // Indexing creates a missing key and overwrites an existing one. A key without a pair above is
    // not touched: if the map already held 58, it keeps that value.
    for (const auto& [key, value] : bools)
        b[BoolConfig_t(key)] = value;

    // Keys 3 to 38, matching the enumerators. For example, {3, 18} gives the credits a margin of
    // 18 pixels.
    static const std::pair<int, int> ints[] = {
        {3, 18},   {4, 63},  {5, 47},   {6, 0},    {7, 0},    {8, 0},    {9, 0},    {10, 100}, {11, 6},
        {12, 80},  {13, 80}, {14, 50},  {15, 50},  {16, 16},  {17, 22},  {18, 44},  {19, 53},  {20, 0},
        {21, 0},   {22, 68}, {23, 87},  {24, 2},   {25, 480}, {26, 640}, {27, 113}, {28, 203}, {29, 286},
        {30, 237}, {31, 3},  {32, 502}, {33, 373}, {34, 0},   {35, 17},  {36, 0},   {37, 0},   {38, 5}};
    for (const auto& [key, value] : ints)
        i[IntConfig_t(key)] = value;

    s[eHelpStringsTable] = UT_String("UI_HelpStrings");
    s[eUserGuide] = UT_String();
    s[eHelpPDF] = UT_String();
    // One text with semicolons between the extensions and no leading dots.
    s[eTargetAppExtensions] = UT_String("qvpd;qvp;wdp;wdv;skp;plx1;plx2;plx3;skg");
    s[eSampleProject] = UT_String();
    s[eSampleProject2] = UT_String();
    s[eLibraryTitle] = UT_String("Library");
    s[eSoundsCatalogueTitle] = UT_String("Sounds Catalogue");
    s[eLipSyncCatalogueTitle] = UT_String("Lip-sync");
    s[eBrowseEntry] = UT_String("Browse...");
    s[eOnlineDocumentation] = UT_String();
}

void GUT_ConfigGUI::GetExporterList(std::vector<UT_SharedPtr<EX_ExporterBase>>& exporters)
{
    // Clearing first keeps repeated calls from piling up: a second call again leaves two
    // exporters, not four.
    exporters.clear();
    exporters.emplace_back(new EX_FlashExporter);
    exporters.emplace_back(new EX_QuickTimeExporter);
}
