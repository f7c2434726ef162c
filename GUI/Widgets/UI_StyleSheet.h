#pragma once

// UI_StyleSheet: one ".qss" file of the style-sheet folder: its Latin-1 text,
// the entries of its metadata block ("<CVN_METADATA>" ... "</CVN_METADATA>",
// META elements with a name and a content) and the placeholders it holds:
// "$$$IMAGES$$$" for the "images" folder beside the sheet, and
// "<image>name</image>" for a picture of the current skin.
//
// UI_StyleSheetEditor::GetStyleSheetList: the sheets of this platform.

#include "Service/UtilitiesSrv/UT_String.h"

#include <list>
#include <map>

class PL_FileSpec;
class QApplication;

class UI_StyleSheet
{
public:
    // Empty and not valid.
    UI_StyleSheet() = default;
    // Reads the file; valid even when it cannot be read (the text is then
    // empty and the name is the file name).
    explicit UI_StyleSheet(const PL_FileSpec& file);

    bool IsValid() const { return m_valid; }
    // Empty for a key the block does not hold.
    UT_String meta(const UT_String& key) const;
    const UT_String& name() const { return m_name; }
    // The folder, ending in "/"; with `withFile` the folder and file name.
    UT_String path(bool withFile) const;
    // The text as read, or with its placeholders expanded.
    UT_String content(bool expanded) const;
    // Rebuilds the metadata from the text. A block that is not well-formed
    // gives at most the entries before the fault.
    void LoadMetaData(const UT_String& text);
    // Makes the expanded text the application's style sheet; a text the
    // application's style draws itself (UI_QuorvaneStyle::ReadSkinLook) goes
    // to the style instead, and the application keeps no sheet.
    void applyOn(QApplication* application) const;

private:
    UT_String ImagesFolder() const;

    std::map<UT_String, UT_String> m_metadata;
    UT_String m_name;
    UT_String m_text;
    UT_String m_fileName;
    UT_String m_folder;
    bool m_valid = false;
};

class UI_StyleSheetEditor
{
public:
    // Appends every sheet in the immediate subfolders of the style-sheet
    // folder whose "Platform" entry is empty or "mac", in the file system's
    // order; symbolic links are skipped. Does not clear the list.
    static void GetStyleSheetList(std::list<UI_StyleSheet>& list);
};
