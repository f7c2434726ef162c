#pragma once

// CUI_ColorPickerLinux: the colour picker window's part for this platform
// (what a Mac build calls CUI_ColorPickerMac), the desktop's colour chooser
// with an accessory view below it, "CUI_ColorPanel": the gradient switch,
// linear or radial, the colour's name, the deformable flag, a preview of the
// working gradient and the gradient editor. Without gradients (a client that
// refuses them) the accessory view and the opacity controls go. Install()
// makes it the window every picker controller gets.

#include "GUI/ColorPanels/Picker/CUI_ColorPickerInterf.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

#include <memory>

struct CM_GradientData;
class CUI_ColorPanelController;
class QColorDialog;

class CUI_ColorPickerLinux : public CUI_ColorPickerInterf
{
public:
    explicit CUI_ColorPickerLinux(CUI_ColorPickerCtrl* ctrl);
    // Deletes its controller first when that one still lives.
    ~CUI_ColorPickerLinux() override;
    CUI_ColorPickerLinux(const CUI_ColorPickerLinux&) = delete;
    CUI_ColorPickerLinux& operator=(const CUI_ColorPickerLinux&) = delete;

    static CUI_ColorPickerInterf* Make(CUI_ColorPickerCtrl* ctrl);
    static void Install();

    void ControllerDeleted() override { m_ctrl = nullptr; }
    void SetCurrentColor(const CM_SingleVersionColor& colour, bool gradient) override;
    void Enable(bool enable) override;
    void EnableGradientAndName(bool enable) override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    void SetWindowModality(bool modal) override;
    void RedrawGradient() override;

    CUI_ColorPickerCtrl* Ctrl() const { return m_ctrl; }
    // The chooser's colour, as a solid colour of the loaded name, to the
    // controller; nothing while a colour is being loaded into the chooser.
    void NotifyCtrl();
    void SetPickedColour(const CM_Rgba& colour) { m_rgba = colour; }
    QColorDialog* Dialog() const;

private:
    CUI_ColorPickerCtrl* m_ctrl;
    std::unique_ptr<CUI_ColorPanelController> m_controller;
    bool m_updating = false;
    CM_Rgba m_rgba{0, 0, 0, 255};
    UT_String m_name;
};

// The working gradient as it will be stored, drawn over the whole view.
class CUI_ColorRectView : public QWidget
{
public:
    CUI_ColorRectView(CUI_ColorPanelController& parent, QWidget* widgetParent);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    QSize sizeHint() const override { return QSize(240, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CUI_ColorPanelController& m_parent;
    bool m_enabled = false;
};
