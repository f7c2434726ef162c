/*
 * Supplies the source texts and looks up their translations on request. Init fills only the string
 * table; GetTranslatedConfigString reads a text and the product name back through UT_Config and
 * hands both to Qt, which finds a translation by that pair. Rewording a text here therefore loses
 * its translation until the translation files follow.
 */
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"

#include <QCoreApplication>

void UT_ConfigStrings::Init(BoolMap&, IntMap&, StringMap& s)
{
    s[eRenameLibrary] = UT_String("&Rename Library...");
    s[eInsertCell] = UT_String("&Insert Cell");
    s[eInsertCellDialog] = UT_String("&Insert Cell...");
    s[eCopyCell] = UT_String("&Copy Cell");
    s[eCutCell] = UT_String("Cu&t Cell");
    s[ePasteCell] = UT_String("&Paste Cell");
    s[eDeleteCell] = UT_String("&Delete Cell");
    s[eExporting] = UT_String("Exporting");
    s[eExposureSheet] = UT_String("Exposure Sheet");
    s[eExportTemplate] = UT_String("Export Template");
    s[eImportTemplate] = UT_String("Import Template");
    s[eStrokes] = UT_String("Stro&kes");
    // Doubles as the translation context of the whole table, so changing it detaches the
    // translations of all entries.
    s[eProductName] = UT_String("Celvane");
    s[eMediaLibraryMissing] =
        UT_String("Itunes could not be found on this machine.  Please make sure iTunes is installed correctly.");
    s[eMediaLibraryNeeded] = UT_String(
        "%S needs iTunes to export your animation to your iPod.  Please make sure iTunes is installed correctly.");
    s[eOpenDocumentFilter] =
        UT_String("All Supported Documents (*.qvpd *.qvp *.wdpd *.wdp *.wdv *.skp *.plx1 *.plx2 *.plx3 *.skg);;"
                  "Quorvane Documents (*.qvpd *.qvp);;Wendrel Documents (*.wdpd *.wdp);;Vorrel Documents (*.wdv);;"
                  "Strellic Documents(*.skp *.skpd);;Plimsy Documents (*.plx1 *.plx2 *.plx3);;Tobbin Documents(*.skg);;"
                  "All files (*)");
}

UT_String UT_ConfigStrings::GetTranslatedConfigString(StringConfig_t key)
{
    using Table = UT_Config<UT_ConfigStrings>;
    // Named copies keep the bytes behind c_str() alive during the call. Without a matching
    // translation, translate returns the source text.
    const std::string source = Table::GetString(key).utf8();
    const std::string context = Table::GetString(eProductName).utf8();
    return UT_String(QCoreApplication::translate(context.c_str(), source.c_str()));
}
