#pragma once

// CUI_ColorPickerCtrl: the controller of the program's one colour picker
// window, a singleton made on first use. Clients reach the window only
// through it: a client registers itself as the listener with the colour to
// start from, then shows the window; each pick reaches the one current
// listener, and a new registration replaces the previous listener without
// telling it. The controller keeps the colour being edited and a working
// gradient (always linear or radial), so switching a gradient off and on
// keeps its markers. The document closing hides the window and the
// application object destroys it. GUI thread only.

#include "Service/Color/CM_Color.h"

class CUI_ColorPickerInterf;
class CUI_ColorPickerListener;
struct CM_GradientData;

class CUI_ColorPickerCtrl
{
public:
    // The controller, made (with its hidden window) on first use.
    static CUI_ColorPickerCtrl* GetInstance();
    // Deletes the controller and its window, if they exist.
    static void Destroy();
    // The controller, or null when none was made since the last Destroy.
    static CUI_ColorPickerCtrl* Existing() { return s_instance; }

    virtual ~CUI_ColorPickerCtrl();
    CUI_ColorPickerCtrl(const CUI_ColorPickerCtrl&) = delete;
    CUI_ColorPickerCtrl& operator=(const CUI_ColorPickerCtrl&) = delete;

    // The starting colour is loaded before the listener is set, so loading
    // reaches nobody. Clients release the picker with SetListener(null, false).
    void SetListener(CUI_ColorPickerListener* listener, const CM_SingleVersionColor& colour, bool allowGradient);
    void SetListener(CUI_ColorPickerListener* listener, bool allowGradient);
    CUI_ColorPickerListener* GetListener() const { return m_listener; }
    // Loads the colour into the controller and the window; tells nobody.
    void SetCurrentColor(const CM_SingleVersionColor& colour);

    void Show();
    void Hide();
    bool IsShown() const;
    void SetWindowModality(bool modal);

    CM_Color::enColorType GetColorType() const { return m_color.GetColor().GetColorType(); }
    bool IsGradient() const { return m_isGradient; }
    const CM_SingleVersionColor& GetColor() const { return m_color; }
    // The window's gradient editor edits it in place.
    CM_SingleVersionColor& GetGradient() { return m_gradient; }
    int GetSelectedMarkerID() const { return m_selectedMarkerId; }
    void GetSelectedGradientData(CM_GradientData& out) const;
    bool GetDeformable() const;

    // From the window.
    // A picked colour: a solid colour with the picked RGBA and the name last given.
    void OnColorChange(const CM_SingleVersionColor& picked);
    void OnGradient(bool on);
    void SetSelectedMarker(int id);
    void SetDeformable(bool deformable);
    // The user closed the window: the listener hears it once, with the
    // colour being edited.
    void WindowClosed();
    // From a window being destroyed: the controller leaves it alone.
    void InterfaceDeleted() { m_ui = nullptr; }
    CUI_ColorPickerInterf* GetUI() const { return m_ui; }

private:
    CUI_ColorPickerCtrl();
    // A solid colour with one marker of the colour, under a fresh style.
    CM_SingleVersionColor TemporarySolid(const CM_Rgba& colour) const;

    CUI_ColorPickerInterf* m_ui = nullptr;
    bool m_allowGradient = true;
    bool m_isGradient = false;
    CM_SingleVersionColor m_color;
    int m_selectedMarkerId = 1;
    CM_SingleVersionColor m_gradient;
    CUI_ColorPickerListener* m_listener = nullptr;

    static CUI_ColorPickerCtrl* s_instance;
};
