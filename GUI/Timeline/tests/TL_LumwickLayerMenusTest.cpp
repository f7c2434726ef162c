// The timeline's context menus: which actions each selection offers.
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/TimelineControls/TL_Menu.h"

using namespace AdapterTests;

namespace {

// Action names, "-" for separators, "[Title: ...]" for submenus.
std::string MenuText(const TL_Menu& menu)
{
    // Recurses into submenus, so a menu with item a, a separator and a submenu S holding b reads
    // "a - [S: b]". An item that is neither a simple item nor a menu counts as a separator.
    std::string text;
    for (int i = 0; i < menu.GetNumberOfItems(); ++i) {
        const TL_MenuItem& item = menu.GetItem(i);
        // The space goes in front of each item except the first, so the text has no stray space at
        // either end and can be compared whole.
        if (!text.empty())
            text += ' ';
        if (auto* simple = dynamic_cast<const TL_SimpleMenuItem*>(&item))
            text += simple->m_actionName.utf8();
        else if (auto* sub = dynamic_cast<const TL_Menu*>(&item))
            text += "[" + sub->GetItemName().utf8() + ": " + MenuText(*sub) + "]";
        else
            text += "-";
    }
    return text;
}

// Both menu helpers work from the list's current selection, so a test selects rows first and then
// asks for the text.
class LayerMenusTest : public AdapterTest
{
protected:
    std::string LayerMenu()
    {
        // A new menu for each call keeps the items of an earlier selection out of the text.
        TL_Menu menu;
        list->FillMenuForLayerSelection(menu);
        return MenuText(menu);
    }
    std::string TrackMenu()
    {
        TL_Menu menu;
        list->FillMenuForTrackSelection(menu);
        return MenuText(menu);
    }
    void SelectNamed(std::vector<const char*> names)
    {
        // The rows keep the order of the names, not that of the scene. The sound cases depend on
        // it: Voice is bound after Walk but is named first.
        std::vector<int> rows;
        for (const char* name : names)
            rows.push_back(Node(name));
        list->SetInternalSelection(Internal(rows));
    }
};

} // namespace

TEST_F(LayerMenusTest, nothing_selected_offers_new_elements_and_the_short_display_menu)
{
    Bind("scene Main\nvector Walk: A\n");
    Rebuild();
    list->SetInternalSelection(TL_Selection());
    const std::string menu = LayerMenu();
    EXPECT_EQ(menu.substr(0, 5), "[New:");
    EXPECT_NE(menu.find("addPegElement"), std::string::npos);
    // Searching from the back lands on the last separator, which has to stand before the display
    // submenu. This works because the short submenu has no separator of its own; the one offered
    // for a selected drawing has two.
    EXPECT_EQ(menu.substr(menu.rfind(" - ")),
              " - [Displa&y: showalleffectsparameters hidealleffectsparameters]");
    EXPECT_EQ(TrackMenu(), "") << "no track menu without a row";
    TL_Menu tracks;
    list->FillTracksViewMenu(tracks);
    EXPECT_EQ(MenuText(tracks), "showsoundwaveforms");
}

TEST_F(LayerMenusTest, each_kind_of_row_has_its_track_menu)
{
    Bind("scene Main\nvector Walk: A\nimage Back: A\npeg Move: rot 0=0 5=10\nsound Voice:\n");
    Add(AS_EffectLevel::BuildLevel(UT_String("Blur"), scene->GetNextLevelId(), nullptr));
    Add(AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene->GetNextLevelId(), 10, 640, 480));
    Rebuild();
    // The shared pieces are joined as plain text, so the spaces matter: drawingHead ends with one,
    // while keysAndEdits starts at its separator and needs one from whatever stands before it.
    const std::string drawingHead =
        "dopesheetAddNamedCells insertBlankFrame - [Exposure: addExposure removeExposure dopesheetSetExposure1 "
        "dopesheetSetExposure2 dopesheetSetExposure3 dopesheetSetExposureCustom] extendExposure - createCycle "
        "advancedCreateCycle duplicateDrawingSP - importImageFromPlugin ";
    const std::string keysAndEdits = "- insertKeyframe removeKeyframe removeAllKeyframes resetSelectedElement - "
                                     "pegSetConstantInterval pegSetNonConstantInterval - editCut editCopy editPaste "
                                     "editDelete";
    // The menu text is compared whole, so an added, missing or moved action fails the case. The
    // first entry in rows is the first row selected.
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        std::string menu;
    } cases[] = {
        {"vector", {"Walk"}, drawingHead + "importProjectFromWendrelDraw [Import and &Vectorize: importFromFile - dopesheetCaptureDevice - "
                                           "MenuAcquireAndVectorizeTWAIN SelectSourceTWAIN] " + keysAndEdits},
        {"bitmap", {"Back"}, drawingHead + "[I&mport Images: dopesheetImportImages dopesheetImportImagesWithKeying - "
                                           "dopesheetCaptureDevice - MenuAcquireTWAIN SelectSourceTWAIN] "
                                           "dopesheet_importMovie dopesheet_vectorizeBitmapLevel " + keysAndEdits},
        {"sound first, drawing second", {"Voice", "Walk"},
         "dopesheet_ImportSound - changeStartFrame - editCut editCopy editPaste editDelete - editSound recordSound"},
        {"peg", {"Move"}, "changeStartFrame changeLoops extendPegDuration - insertKeyframe removeKeyframe "
                          "removeAllKeyframes resetSelectedElement - pegSetConstantInterval pegSetNonConstantInterval"},
        {"static effect", {"Blur"}, ""},
        {"camera, trailing separator kept", {"Camera"}, "changeStartFrame resetSelectedElement -"},
    };
    for (const Case& c : cases) {
        SelectNamed(c.rows);
        EXPECT_EQ(TrackMenu(), c.menu) << c.name;
    }

    SelectNamed({"Walk"});
    // With one drawing selected the whole layer menu is compared, including the separators inside
    // the submenus.
    EXPECT_EQ(LayerMenu(),
              "[Annotation Elements: setAsNoteLevel unsetAsNoteLevel - showAllNoteLevels hideAllNoteLevels] - "
              "[Arrange: elementBringToFront elementBringForward elementSendBackward elementSendToBack - "
              "collapseexpand selectchildren - arrangeAttachtonextobject arrangeDetachfromparent] - "
              "[Displa&y: showHideSP showAllSP hideAllOthersSP - showeffectparameters showalleffectsparameters "
              "hidealleffectsparameters - changeElementColor changeElementBkcolor defaultElementColor] - "
              "[Lock: lockLock lockUnlock lockLockAll lockUnlockAll lockLockAllOthers] - cloneColumn "
              "duplicateElementSP dopesheetDeleteElement dopesheetRenameElement - removeAllKeyframes "
              "resetSelectedElement - insertElementAnnotation");
    EXPECT_EQ(LayerMenu().find("editSound"), std::string::npos) << "a drawing first";
    SelectNamed({"Voice", "Walk"});
    const std::string soundFirst = LayerMenu();
    // Cutting from the last insertElementAnnotation to the end of the text also proves that
    // nothing follows editSound.
    EXPECT_EQ(soundFirst.substr(soundFirst.rfind("insertElementAnnotation")), "insertElementAnnotation - editSound")
        << "a sound row first ends the layer menu with Edit Sound";
}
