#pragma once

// CUI_FavoriteColorDlg: the favourite-colour panel: the favourite pots and
// the spectrum strip of its form, with the manager that makes the selected
// pot's colour the drawing colour.

#include "GUI/Windows/GUT_PropertyPanel.h"

class CUI_ColorSampling;
class QFrame;
class CUI_MainColorPickerMgrEx;

class CUI_FavoriteColorDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    CUI_FavoriteColorDlg(QWidget* parent, const char* name);
    ~CUI_FavoriteColorDlg() override;

    // Builds the panel from "forms/CUI_FavotieColorDlg.ui"; null when the
    // form cannot be loaded.
    static CUI_FavoriteColorDlg* loader(QWidget* parent);

    void FinishCreate() override;
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    CUI_MainColorPickerMgrEx* Manager() const { return m_manager; }
    CUI_ColorSampling* Strip() const { return m_strip; }

public slots:
    void OnEditCurrentColor();

private:
    CUI_MainColorPickerMgrEx* m_manager = nullptr;
    CUI_ColorSampling* m_strip = nullptr;
    // The strip's place when the form has none: never shown, owned here.
    QFrame* m_orphanPlace = nullptr;
};
