/*
 * Layers the product's GUI settings over the base class's and hands out two fixed menu orders.
 * Init edits the maps it is given, whereas the two order methods add to the caller's list and read
 * nothing that Init wrote. Changing a setting therefore never rearranges a menu, and the arrays
 * here are the place to edit the sequence.
 */
#include "GUI/Application/CVNGUIConfig.h"

#include <utility>

void CVNGUIConfig::Init(BoolMap& b, IntMap& i, StringMap& s)
{
    // Run before any write below, so that the product's values win wherever both set the same key.
    GUT_ConfigGUI::Init(b, i, s);

    i[eInt29] = 113;
    i[eInt30] = 172;
    i[eInt33] = 430;
    // The shipped zeros would lay the sound track out as nothing.
    i[eSoundTrackHeight] = 20;
    i[eSoundTrackCellWidth] = 12;
    i[eSoundTrackCellHeight] = 16;
    i[eSoundTrackCellSpacing] = 2;

    static const std::pair<BoolConfig_t, bool> flags[] = {
        {eInsertBlankFrame, false},
        {eIconViewItems, true},
        {eFrameSetUp, true},
        {eExposureSheetRowHeight, false},
        {eExposureSheetSceneChanges, false},
        {eExposureSheetDrop, false},
        {eCanvasDropsIntoDrawing, false},
        {eNewProjectWizard, true},
        {eTemplateCategories, true},
        {eActionFileLoader, false},
        {eTemplateItemPictures, false},
        {eTemplateItemPictures2, true},
        {eWizardWebButtons, true},
        // The arrangement of the windows is kept from one session to the
        // next; the Window menu offers the default one back.
        {eSaveWorkspaceAutomatically, true},
    };
    // The table is built once, but its values are written on every call, so a second Init puts
    // these flags back to the values listed.
    for (const auto& [key, value] : flags)
        b[key] = value;

    // This path and the sample project's are relative, so whoever reads them must supply the
    // folder they start from.
    s[eUserGuide] = UT_String("English.lproj/help/Celvane_Getting_Started.pdf");
    s[eSampleProject] = UT_String("help/Bouncing Ball/Bouncing Ball.qvp");
    s[eOnlineDocumentation] = UT_String("https://help.celvane.example/prodr/cvn/8/documentation/en");
}

void CVNGUIConfig::GetWindowsMenuOrder(std::list<int>& order)
{
    // The sequence is deliberate and not numeric: 5 comes before 4, and 23 between 7 and 8. The
    // value -1 occurs three times and splits the other ids into four runs, so the list must not be
    // sorted or stripped of duplicates.
    static const int ids[] = {2, 3, 5, 4, -1, 10, 6, 9, 19, -1, 14, 15, 12, 13, 11, 16, 20, -1, 7, 23, 8, 18, 21};
    // Existing entries stay in front: a list holding 2 ids comes back with 25, and passing it
    // again adds the same 23 once more.
    order.insert(order.end(), std::begin(ids), std::end(ids));
}

void CVNGUIConfig::GetToolBarsMenuOrder(std::list<UT_String>& order)
{
    static const char* const keys[] = {"showMainToolbar",
                                       "showPlaybackToolbar",
                                       "showGridToolbar",
                                       "showOnionskinToolbar",
                                       "",
                                       "showSpPegToolbar",
                                       "showSpViewToolbar",
                                       "",
                                       "showWorkspaceToolbar",
                                       "",
                                       "showXSheetToolbar"};
    for (const char* key : keys)
        order.emplace_back(key);
}
