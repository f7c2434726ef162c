#pragma once

// CUI_ColorListBox: one palette's colours in the colour panel, a 16-pixel
// row each (a swatch and the name) or, with names hidden, a grid of 16-pixel
// squares. It lists ids only and looks each colour up again for the
// current scene whenever it paints or renames, so a scene's overrides are
// what shows. A double click on a name renames it in place ("Edit Colour");
// a drag moves a colour ("Move Colour"); both are undoable.

#include "GUI/Widgets/UI_DragListBox.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/Commands/CU_ColorListBoxIntrf.h"

#include <vector>

class CM_BaseColorObj;
class CM_Palette;
class CM_PaletteList;
class GUT_LineEdit;
class UT_UndoRedoManager;

class CUI_ColorListBox : public UI_DragListBox, public CU_ColorListBoxIntrf
{
    Q_OBJECT

public:
    CUI_ColorListBox(QWidget* parent, const char* name);
    ~CUI_ColorListBox() override;
    // Forms make it by its class name.
    static void RegisterWidget();

    void SetUndoManager(UT_UndoRedoManager* undo) { m_undo = undo; }
    // The palette's colours in palette order, corrections left out; a
    // palette the list does not have leaves the rows empty.
    void SetPalette(CM_PaletteList* list, CM_ColorId_t const& paletteId);
    // Appends a row; an open rename is dropped unsaved. The new row.
    int Add(CM_BaseColorObj const* colour);
    void RemoveItem(int index);
    void UnloadColor();
    int GetNumItems() const { return int(m_ids.size()); }
    int GetIndex(CM_ColorId_t const& id) const;
    // The invalid id (-1) outside the rows.
    CM_ColorId_t GetColorID(int index) const override;
    CM_ColorId_t GetCurrentColorID() const;
    void ShowText(bool show);
    bool IsShowingText() const { return m_showText; }
    CM_PaletteList* GetPaletteList() const { return m_list; }

    void StartEdit();
    GUT_LineEdit* GetRenameEditor() const { return m_editor; }
    int GetEditingRow() const { return m_editing; }

    // The row's colour for the current scene; none when it cannot be found.
    CM_BaseColorObj const* ColourAt(int row, struct CM_StylizedColor* found = nullptr) const;

signals:
    // A double click that is not a rename: the panel opens the picker.
    void colorDoubleClicked(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void Dropped(int i_src, int i_dest);
    void OnColorNewName();

private:
    void HideEditor();
    void Layout();

    bool m_showText = true;
    CM_Palette* m_palette = nullptr;
    CM_PaletteList* m_list = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    std::vector<CM_ColorId_t> m_ids;
    GUT_LineEdit* m_editor = nullptr;
    int m_editing = -1;
};
