#pragma once

// CUI_ColorPanelController: drives the colour chooser and the accessory
// view's controls of CUI_ColorPickerLinux and calls the window and the picker
// controller back. The views of the accessory view edit the picker
// controller's working gradient through it.

#include <QColor>
#include <QPointer>

struct CM_GradientData;
class CM_SingleVersionColor;
class CUI_ColorPickerLinux;
class CUI_ColorRectView;
class CUI_GradientView;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QLineEdit;
class QWidget;

class CUI_ColorPanelController
{
public:
    explicit CUI_ColorPanelController(CUI_ColorPickerLinux& proxy);
    ~CUI_ColorPanelController();
    CUI_ColorPanelController(const CUI_ColorPanelController&) = delete;
    CUI_ColorPanelController& operator=(const CUI_ColorPanelController&) = delete;

    void Show();
    void Hide();
    bool IsShown() const;
    void SetEnabled(bool enabled);
    void EnableGradientAndName(bool enable);
    void SetCurrentColor(const CM_SingleVersionColor& colour, bool gradient);
    void RedrawGradient();
    void SetWindowModality(bool modal);

    // The controls' actions.
    void OnColorChange(const QColor& colour);
    void OnGradientChange();
    void OnGradientTypeChange();
    void OnDeformableChange();

    // For the views; none once the picker controller is gone.
    CM_SingleVersionColor* GetGrad() const;
    void GetSelectedGradientData(CM_GradientData& out) const;
    int GetSelectedMarkerID() const;
    void SetSelectedMarker(int id);

    QColorDialog* Dialog() const { return m_colorPanel; }

private:
    void EnableViews(bool gradient);

    CUI_ColorPickerLinux& m_proxy;
    QPointer<QColorDialog> m_colorPanel;
    QWidget* m_extraPanel = nullptr;
    CUI_ColorRectView* m_colorRectView = nullptr;
    CUI_GradientView* m_gradientView = nullptr;
    QButtonGroup* m_gradientType = nullptr;
    QCheckBox* m_colorType = nullptr;
    QLineEdit* m_colorName = nullptr;
    QCheckBox* m_deformable = nullptr;
    bool m_wantGradient = false;
    // Colour changes are heard between Show and Hide only.
    bool m_observing = false;
};
