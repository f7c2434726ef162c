/*
 * Builds the layer list's context menus from action names. One set of items and submenus is made
 * on first use and kept by the list, and the fill methods append references to parts of it to a
 * menu the caller passes in. What gets appended depends on the selection: the layer side looks at
 * whether anything is selected, the track side at the kind of the first selected row. The sound
 * waveform item is the one entry whose check mark is brought up to date at fill time, so it has to
 * go through its own fill method.
 */
#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_Menu.h"

#include <QCoreApplication>

#include <deque>

// Every item and submenu, made once; the fills only refer to them.
// Importing a page project joins the menus with its command.
struct TL_LumwickLayerList::Menus
{
    // A deque, because appending to it leaves references to existing elements valid. Menus refer
    // to these items while later fills still append new ones; a vector could move them and leave
    // the menus dangling.
    std::deque<TL_SimpleMenuItem> items;
    TL_Menu newMenu{Title("New")};
    TL_Menu arrange{Title("Arrange")};
    TL_Menu display{Title("Displa&y")};
    TL_Menu displayNothingSelected{Title("Displa&y")};
    TL_Menu lock{Title("Lock")};
    TL_Menu importImages{Title("I&mport Images")};
    TL_Menu importVectorize{Title("Import and &Vectorize")};
    TL_Menu exposure{Title("Exposure")};
    TL_Menu annotation{Title("Annotation Elements")};
    // Points into items and is set at the end of the constructor. It stays valid because nothing
    // is removed from the deque.
    TL_SimpleMenuItem* waveforms = nullptr;

    // Translation happens when the set is built, so a title keeps the language that was active at
    // that moment.
    static UT_String Title(const char* text)
    {
        return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
    }
    // Looks the action up by name and adds it only if it is missing, so an action used in several
    // menus is one shared object. "removeAllKeyframes", for example, appears in the layer menu and
    // in several track menus but exists once, and state set on it shows in all of them.
    const TL_SimpleMenuItem& Item(const char* action)
    {
        for (const TL_SimpleMenuItem& item : items)
            if (item.m_actionName == UT_String(action))
                return item;
        items.emplace_back(UT_String(action));
        return items.back();
    }
    // Action names, "-" a separator.
    void Fill(TL_Menu& menu, std::initializer_list<const char*> entries)
    {
        for (const char* entry : entries) {
            // Both characters are tested, so only the exact string "-" is a separator; an action
            // name that merely began with a dash would still become an item.
            if (entry[0] == '-' && entry[1] == 0)
                menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
            else
                menu.AddItem(Item(entry));
        }
    }

    // The deque and submenus are already constructed here, since member initializers run before
    // the body. The submenus made here keep their content; later fills add to the caller's menu.
    Menus()
    {
        Fill(newMenu, {"addVectorElement", "addImageElement", "addSoundElement", "addMediaElement",
                       "addNoteVectorElement", "-", "addCameraElement", "addPegElement", "-", "addSkeletonFxElement",
                       "addColorFxElement", "addClipFxElement", "addDropShadowFxElement", "addWeatherFxElement",
                       "addBlurFxElement", "addShakeFxElement", "addHollywoodFxElement", "-",
                       "dopesheetAddElement"});
        Fill(arrange, {"elementBringToFront", "elementBringForward", "elementSendBackward", "elementSendToBack", "-",
                       "collapseexpand", "selectchildren", "-", "arrangeAttachtonextobject",
                       "arrangeDetachfromparent"});
        Fill(display, {"showHideSP", "showAllSP", "hideAllOthersSP", "-", "showeffectparameters",
                       "showalleffectsparameters", "hidealleffectsparameters", "-", "changeElementColor",
                       "changeElementBkcolor", "defaultElementColor"});
        Fill(displayNothingSelected, {"showalleffectsparameters", "hidealleffectsparameters"});
        Fill(lock, {"lockLock", "lockUnlock", "lockLockAll", "lockUnlockAll", "lockLockAllOthers"});
        Fill(importImages, {"dopesheetImportImages", "dopesheetImportImagesWithKeying", "-", "dopesheetCaptureDevice",
                            "-", "MenuAcquireTWAIN", "SelectSourceTWAIN"});
        Fill(importVectorize, {"importFromFile", "-", "dopesheetCaptureDevice", "-", "MenuAcquireAndVectorizeTWAIN",
                               "SelectSourceTWAIN"});
        Fill(exposure, {"addExposure", "removeExposure", "dopesheetSetExposure1", "dopesheetSetExposure2",
                        "dopesheetSetExposure3", "dopesheetSetExposureCustom"});
        Fill(annotation, {"setAsNoteLevel", "unsetAsNoteLevel", "-", "showAllNoteLevels", "hideAllNoteLevels"});
        // Item returns a const reference, but the element in the deque is not const itself, so
        // casting the const away to change the check mark is well defined. No list above names
        // this action, so this call creates it.
        waveforms = const_cast<TL_SimpleMenuItem*>(&Item("showsoundwaveforms"));
        waveforms->m_checked = true;
    }
};

// Menus is defined only in this source file. Deleting it here, where the type is complete, lets
// the owning pointer be declared with no more than a forward declaration.
void TL_LumwickLayerList::MenusDeleter::operator()(Menus* menus) const
{
    delete menus;
}

// The set is created on the first request and reused afterwards. The reference is valid for as
// long as m_menus holds the set.
TL_LumwickLayerList::Menus& TL_LumwickLayerList::GetMenus()
{
    if (!m_menus)
        m_menus.reset(new Menus);
    return *m_menus;
}

// Gives null when nothing is selected. Callers can pass the result straight to dynamic_cast, which
// turns null into null, so an empty selection simply matches no layer kind. The selection is
// copied because this method is const.
TL_Layer* TL_LumwickLayerList::FirstSelectedInternalLayer() const
{
    TL_Selection selection = m_selection;
    const int first = selection.GetNumberOfLayers() > 0 ? selection.GetFirstLayer() : -1;
    return first >= 0 ? GetInternalLayer(first) : nullptr;
}

void TL_LumwickLayerList::FillMenuForLayerSelection(TL_Menu& menu)
{
    Menus& m = GetMenus();
    // Without a selection only creating elements and the two effect parameter commands are
    // offered, and the method ends before anything that needs a row.
    if (m_selection.GetNumberOfLayers() == 0) {
        menu.AddItem(m.newMenu);
        menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
        menu.AddItem(m.displayNothingSelected);
        return;
    }
    const TL_MenuItem& separator = TL_MenuSeparator::GetGlobalInstance();
    menu.AddItem(m.annotation);
    menu.AddItem(separator);
    menu.AddItem(m.arrange);
    menu.AddItem(separator);
    menu.AddItem(m.display);
    menu.AddItem(separator);
    menu.AddItem(m.lock);
    menu.AddItem(separator);
    m.Fill(menu, {"cloneColumn", "duplicateElementSP", "dopesheetDeleteElement", "dopesheetRenameElement", "-",
                  "removeAllKeyframes", "resetSelectedElement", "-", "insertElementAnnotation"});
    // Only the first selected row decides this, so a mixed selection that starts with a sound row
    // still gets the sound entry.
    if (dynamic_cast<TL_SoundLayer*>(FirstSelectedInternalLayer()))
        m.Fill(menu, {"-", "editSound"});
}

// The branches form one chain, so the first matching kind wins and a row gets the entries of a
// single branch. With several rows selected the first one stands for all. A row of no listed kind
// leaves the menu as it was.
void TL_LumwickLayerList::FillMenuForTrackSelection(TL_Menu& menu)
{
    TL_Layer* row = FirstSelectedInternalLayer();
    if (!row)
        return;
    Menus& m = GetMenus();
    auto* element = dynamic_cast<TL_ElementLayer*>(row);
    // Element and media rows share the cell, exposure, keyframe and edit entries. The import
    // entries between them need the element pointer, which is null for a media row.
    if (element || dynamic_cast<TL_MediaLayer*>(row)) {
        m.Fill(menu, {"dopesheetAddNamedCells", "insertBlankFrame", "-"});
        menu.AddItem(m.exposure);
        m.Fill(menu, {"extendExposure", "-", "createCycle", "advancedCreateCycle", "duplicateDrawingSP"});
        if (element) {
            m.Fill(menu, {"-", "importImageFromPlugin"});
            if (element->IsBitmapLayer()) {
                menu.AddItem(m.importImages);
                m.Fill(menu, {"dopesheet_importMovie", "dopesheet_vectorizeBitmapLevel"});
            } else {
                m.Fill(menu, {"importProjectFromWendrelDraw"});
                menu.AddItem(m.importVectorize);
            }
        }
        m.Fill(menu, {"-", "insertKeyframe", "removeKeyframe", "removeAllKeyframes", "resetSelectedElement", "-",
                      "pegSetConstantInterval", "pegSetNonConstantInterval", "-", "editCut", "editCopy", "editPaste",
                      "editDelete"});
    } else if (dynamic_cast<TL_SoundLayer*>(row)) {
        m.Fill(menu, {"dopesheet_ImportSound", "-", "changeStartFrame", "-", "editCut", "editCopy", "editPaste",
                      "editDelete", "-", "editSound", "recordSound"});
    } else if (dynamic_cast<TL_PegLayer*>(row)) {
        m.Fill(menu, {"changeStartFrame", "changeLoops", "extendPegDuration", "-", "insertKeyframe", "removeKeyframe",
                      "removeAllKeyframes", "resetSelectedElement", "-", "pegSetConstantInterval",
                      "pegSetNonConstantInterval"});
    } else if (auto* effect = dynamic_cast<TL_EffectLayer*>(row)) {
        // An effect that is not dynamic adds nothing here, because its branch has been taken and
        // the later ones are not tried.
        if (effect->IsDynamic())
            m.Fill(menu, {"changeStartFrame", "changeDuration", "changeLoops", "-", "insertKeyframe",
                          "removeKeyframe", "-"});
    } else if (dynamic_cast<TL_CameraLayer*>(row)) {
        m.Fill(menu, {"changeStartFrame", "resetSelectedElement", "-"});
    } else if (dynamic_cast<TL_SkeletonLayer*>(row) || dynamic_cast<TL_BoneLayer*>(row)) {
        m.Fill(menu, {"changeStartFrame", "changeLoops", "extendPegDuration", "-", "insertKeyframe", "removeKeyframe",
                      "removeAllKeyframes", "resetSelectedElement", "-", "pegSetConstantInterval",
                      "pegSetNonConstantInterval"});
    }
}

void TL_LumwickLayerList::FillTracksViewMenu(TL_Menu& menu)
{
    Menus& m = GetMenus();
    // The item outlives a single menu, so its mark is copied from the list's current setting at
    // each fill; otherwise it would show the state from an earlier opening.
    m.waveforms->m_checked = MustDrawSoundWaveforms();
    menu.AddItem(*m.waveforms);
}
