#pragma once

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Export/EX_FlashSettingsDialogIntrf.h"

class QCheckBox;
class QLineEdit;
class QSlider;
class QWidget;

// The SWF options as the user edits them ("forms/FlashSettings.ui"): the
// JPEG quality as a slider and as a number kept in step, and five check
// boxes. The export driver and the export dialog's Customise hand it to the
// SWF exporter as its settings dialog.
class EX_FlashSettingsDialog : public UI_DialogController, public EX_FlashSettingsDialogIntrf
{
    Q_OBJECT

public:
    explicit EX_FlashSettingsDialog(QWidget* parent);
    ~EX_FlashSettingsDialog() override;

    int Exec() override;
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }

    void SetJpegQuality(int quality) override;
    void SetProtectMovie(bool on) override;
    void SetExportClip(bool on) override;
    void SetExportPalette(bool on) override;
    void SetKompress(bool on) override;
    void SetIncludePreloader(bool on) override;
    int GetJpegQuality() const override;
    bool GetProtectMovie() const override;
    bool GetExportClip() const override;
    bool GetExportPalette() const override;
    bool GetKompress() const override;
    bool GetIncludePreloader() const override;

public slots:
    void onSLJpegQualitySliderMoved(int value);
    void onLEJpegQualityKillFocus();

private:
    QCheckBox* m_protect = nullptr;
    QCheckBox* m_clip = nullptr;
    QCheckBox* m_palette = nullptr;
    QCheckBox* m_compress = nullptr;
    QCheckBox* m_preloader = nullptr;
    QSlider* m_quality = nullptr;
    QLineEdit* m_qualityText = nullptr;
};
