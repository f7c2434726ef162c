#pragma once

// CUI_MainColorPickerMgr: gives a row of favourite-colour pots their
// behaviour. One pot is selected at a time and its colour is the program's
// drawing colour: choosing a pot makes its colour current, and a colour
// chosen elsewhere (a palette, a tool) selects the pot that holds it or
// recolours the selected pot. The extended manager adds the spectrum strip
// from which the selected pot's colour is picked.

#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QList>
#include <QObject>

class CUI_ColorPreview;
class CUI_ColorSampling;
class CUI_FavoriteColor;
class QWidget;

class UT_Command;

class CUI_MainColorPickerMgr : public QObject, public GR_PenStyleObserverInterface, public CUI_ColorPickerListener
{
    Q_OBJECT

public:
    // The parent owns the manager.
    CUI_MainColorPickerMgr(QWidget* parent, const QList<CUI_FavoriteColor*>& favourites);
    ~CUI_MainColorPickerMgr() override;

    // Joins the pen-style observers, wires the pots and selects the first.
    virtual void FinishCreate();
    void OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data) override;
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor& colour) override;
    void OnColorPickerChange(const CM_SingleVersionColor&) override {}
    void OnColorTypeChange(bool) override {}
    // Hands the selected pot's colour to the application.
    virtual void OnColorChanged();

    // Reads a favourites file; false when it cannot be read or parsed.
    bool Load(const UT_String& path);

    CUI_FavoriteColor* SelectedFavorite() const { return m_selected; }
    const QList<CUI_FavoriteColor*>& Favorites() const { return m_favourites; }
    const CM_Rgba& CurrentColor() const { return m_currentColor; }

public slots:
    void OnFavColorSelected(bool checked);
    void EditSelectedColor();

protected:
    // Onto the project's undo list as "Edit Colour"; dropped without a project.
    void RegisterReverse(UT_Command* reverse);

    QList<CUI_FavoriteColor*> m_favourites;
    CUI_FavoriteColor* m_selected = nullptr;
    CM_Rgba m_currentColor{0, 0, 0, 255};
    CM_Rgba m_pickedColor{0, 0, 0, 255};
    bool m_picking = false;
};

class CUI_MainColorPickerMgrEx : public CUI_MainColorPickerMgr
{
    Q_OBJECT

public:
    CUI_MainColorPickerMgrEx(QWidget* parent, CUI_ColorSampling* strip, CUI_ColorPreview* preview,
                             const QList<CUI_FavoriteColor*>& favourites);

    void FinishCreate() override;
    void OnColorChanged() override;

public slots:
    void OnNewSelectedColor();
    void OnIntermediateColorSelected();
    void OnAdvancedColorSelected();

private:
    CUI_ColorSampling* m_strip = nullptr;
    CUI_ColorPreview* m_preview = nullptr;
};
