#pragma once

// MMX_ImportOptionDlg: the options asked before files are imported into
// levels, for the kinds of files being imported: an alpha override with a
// scale for movies, keeping the layers of Illustrator and Photoshop files as
// separate levels, and scaling images to the project resolution. Only the
// groups of the enabled kinds show; the choices are remembered in the
// "Import" preferences ("checkedItems", "alphaScale") when accepted, the
// choices of kinds not offered staying as they were.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_ImportOptionDlg.h"

class QCheckBox;
class QLineEdit;

class MMX_ImportOptionDlg : public UI_DialogController, public UT_ImportOptionDlg
{
    Q_OBJECT

public:
    // The kinds shown (0 when the dialog is only handed on, its user
    // enabling them later).
    MMX_ImportOptionDlg(int kinds, QWidget* parent);

    bool ExecOverriden() override;
    void SetEnabled(int kinds) override;
    float GetAlphaScale() const override;
    bool GetIllustratorLayerPreserve() const override;
    bool GetPsdLayerPreserve() const override;
    bool GetIfImageScaled() const override;

public slots:
    void Accept() override;
    void setAlphaEnabled(bool isEnabled);
    void setIllustrLayersEnabled(bool isEnabled);
    void setPsdLayersEnabled(bool isEnabled);
    void setScaleImageToPrgResEnabled(bool isEnabled);

private:
    // Null only when the form is missing; every box and the line edit
    // are then null together.
    QCheckBox* m_enableAlphaOverrideCheckBox = nullptr;
    QLineEdit* m_alphaLineEdit = nullptr;
    QCheckBox* m_preserveIllustratorLayers = nullptr;
    QCheckBox* m_preservePSDLayers = nullptr;
    QCheckBox* m_scaleImageToPrgRes = nullptr;
};
