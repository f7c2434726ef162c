#pragma once

// CUI_ExportPaletteDlg: which of the project's palettes go into a palette
// file, and which file. It writes nothing itself but the folder it
// remembers for the next export; the colour panel writes the file.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QListWidget>
#include <QPointer>

#include <list>

class CM_Palette;
class CM_PaletteList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One row: a check box and the palette's name; a click anywhere on the row
// toggles the box.
class PaletteListBoxItem : public QWidget
{
    Q_OBJECT

public:
    PaletteListBoxItem(QWidget* parent, CM_Palette* palette);
    void FinishCreate();

    CM_Palette* GetPalette() const { return m_palette; }
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked);
    QCheckBox* GetCheckBox() const { return m_checkBox; }

private slots:
    void OnPressCheckBox(int state);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CM_Palette* m_palette;
    QCheckBox* m_checkBox;
    QLabel* m_label;
    bool m_checked = true;
    bool m_hover = false;
};

class CUI_ExportPaletteList : public QListWidget
{
    Q_OBJECT

public:
    CUI_ExportPaletteList(QWidget* parent, const char* name);
    static void RegisterWidget();

    void SetPalette(CM_PaletteList* list);
    void CheckPalette(CM_ColorId_t const& id, bool exclusive);
    void CkeckAll(bool checked);
    void getCheckedPaletteIDLst(std::list<CM_ColorId_t>& ids) const;
    PaletteListBoxItem* Row(int index) const;

private:
    CM_PaletteList* m_paletteList = nullptr;
};

class CUI_ExportPaletteDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CUI_ExportPaletteDlg(QWidget* parent, CM_PaletteList* list, CM_ColorId_t& currentPaletteId);

    void getFileSpec(PL_FileSpec& file) const { file = m_fileSpec; }
    void getPaletteIDLst(std::list<CM_ColorId_t>& ids) const;

public slots:
    void Accept() override;
    void OnPressBrowse(bool);
    void OnPressSelectAll(bool);
    void OnPressClearAll(bool);

private:
    QPointer<QPushButton> m_btnSelectAll;
    QPointer<QPushButton> m_btnClearAll;
    QPointer<QPushButton> m_browseButton;
    QPointer<QLineEdit> m_destinationFileName;
    QPointer<CUI_ExportPaletteList> m_exportPaletteList;
    CM_ColorId_t& m_currentPaletteId;
    PL_FileSpec m_fileSpec;
};
