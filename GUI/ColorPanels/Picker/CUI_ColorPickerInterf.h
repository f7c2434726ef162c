#pragma once

// CUI_ColorPickerInterf: the program's one colour picker window as its
// controller sees it. The controller and its window own each other: the
// controller deletes the window it made (after telling it), and a window
// destroyed first tells the controller and deletes it.

class CM_SingleVersionColor;
class CUI_ColorPickerCtrl;

class CUI_ColorPickerInterf
{
public:
    virtual ~CUI_ColorPickerInterf() = default;
    // The controller is going: no more calls back to it.
    virtual void ControllerDeleted() = 0;
    // Shows the colour (a gradient's first marker in the colour well) without
    // reporting it back.
    virtual void SetCurrentColor(const CM_SingleVersionColor& colour, bool gradient) = 0;
    // A disabled window (no listener) hides.
    virtual void Enable(bool enable) = 0;
    virtual void EnableGradientAndName(bool enable) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void SetWindowModality(bool modal) = 0;
    virtual void RedrawGradient() = 0;

    // A new window bound to the controller, from the installed maker, else
    // the desktop's colour dialog.
    using Maker = CUI_ColorPickerInterf* (*)(CUI_ColorPickerCtrl*);
    static CUI_ColorPickerInterf* CreateUI(CUI_ColorPickerCtrl* ctrl);
    // Returns the previous maker; null restores the default.
    static Maker SetMaker(Maker maker);
};
