#pragma once

// CUI_ColorPickerCtrl: the controller of the program's one colour picker
// window, a singleton made on first use. Clients reach the window only
// through it; the document closing hides it and the application object
// destroys it. GUI thread only.

class CUI_ColorPickerInterf;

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

    void Show();
    void Hide();
    bool IsShown() const;
    // From a window being destroyed: the controller leaves it alone.
    void InterfaceDeleted() { m_ui = nullptr; }
    CUI_ColorPickerInterf* GetUI() const { return m_ui; }

private:
    CUI_ColorPickerCtrl();

    CUI_ColorPickerInterf* m_ui = nullptr;

    static CUI_ColorPickerCtrl* s_instance;
};
