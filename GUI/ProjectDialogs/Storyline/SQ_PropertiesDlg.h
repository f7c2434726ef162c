#pragma once

// SQ_PropertiesDlg: the modal dialog of a scene's name and background
// colour, opened from the scene list.

#include "GUI/Widgets/UI_DialogController.h"

#include <QColor>

class CDopeSheetObj;
class QLineEdit;
class UI_ColorLabel;
class UT_String;

class SQ_PropertiesDlg : public UI_DialogController
{
    Q_OBJECT

public:
    explicit SQ_PropertiesDlg(QWidget* parent);

    void SetDope(CDopeSheetObj* scene) { m_scene = scene; }
    CDopeSheetObj* GetDope() const { return m_scene; }
    // Selected whole, so typing replaces it.
    void SetName(const UT_String& name);
    UT_String GetName() const;
    void SetBackgroundColor(const QColor& colour);
    QColor GetBackgroundColor() const;

    QLineEdit* NameEdit() const { return m_nameEdit; }
    UI_ColorLabel* ColourLabel() const { return m_colour; }

private:
    CDopeSheetObj* m_scene = nullptr;
    UI_ColorLabel* m_colour = nullptr; // children of the dialog
    QLineEdit* m_nameEdit = nullptr;
    QColor m_fallbackColour; // without the form's label
};
