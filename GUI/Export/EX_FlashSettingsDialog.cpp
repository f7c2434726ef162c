/*
 * Binds the SWF option form to plain setters and getters: a caller fills the dialog, runs it and
 * reads the choices back from the widgets, as no copy of the values is kept here. The slider holds
 * the quality; the number field follows it, and edits of the number are pushed to the slider. A
 * widget missing from the form is tolerated: setting it does nothing and reading it gives a fixed
 * value.
 */
#include "GUI/Export/EX_FlashSettingsDialog.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QCheckBox>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QSlider>

namespace {

template <typename T>
T* FlashChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

void FlashSetChecked(QCheckBox* box, bool on)
{
    if (box)
        box->setChecked(on);
}

bool FlashIsChecked(const QCheckBox* box)
{
    return box && box->isChecked();
}

} // namespace

EX_FlashSettingsDialog::EX_FlashSettingsDialog(QWidget* parent)
    : UI_DialogController(nullptr, "Flash Settings")
{
    LoadDialog("forms/FlashSettings.ui", parent);
    QDialog* dialog = GetDialog();
    m_protect = FlashChild<QCheckBox>(dialog, "m_chProtect");
    m_clip = FlashChild<QCheckBox>(dialog, "m_chExportClip");
    m_palette = FlashChild<QCheckBox>(dialog, "m_chExportPalette");
    m_compress = FlashChild<QCheckBox>(dialog, "m_chCompress");
    m_preloader = FlashChild<QCheckBox>(dialog, "m_chIncludePreloader");
    m_quality = FlashChild<QSlider>(dialog, "m_slJpegQuality");
    m_qualityText = FlashChild<QLineEdit>(dialog, "m_leJpegQuality");
    // textEdited fires for the user's typing but not for setText, so the slider can rewrite the
    // field without calling back into the text slot. It comes with each edit, not when the focus
    // leaves.
    if (m_qualityText) {
        m_qualityText->setValidator(new QIntValidator(0, 100, m_qualityText));
        connect(m_qualityText, &QLineEdit::textEdited, this, &EX_FlashSettingsDialog::onLEJpegQualityKillFocus);
    }
    if (m_quality)
        connect(m_quality, &QSlider::valueChanged, this, &EX_FlashSettingsDialog::onSLJpegQualitySliderMoved);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

EX_FlashSettingsDialog::~EX_FlashSettingsDialog() = default;

int EX_FlashSettingsDialog::Exec()
{
    return UI_DialogController::Exec();
}

void EX_FlashSettingsDialog::onSLJpegQualitySliderMoved(int value)
{
    if (m_qualityText)
        m_qualityText->setText(QString::number(value));
}

// Text that is no number, such as an emptied field, leaves the slider where it was. Typing 07 with
// the slider at 80 moves it to 7, and the slider's signal then rewrites the field as 7.
void EX_FlashSettingsDialog::onLEJpegQualityKillFocus()
{
    if (!m_quality || !m_qualityText)
        return;
    bool number = false;
    const int value = m_qualityText->text().toInt(&number);
    if (number)
        m_quality->setValue(value);
}

void EX_FlashSettingsDialog::SetJpegQuality(int quality)
{
    // QSlider clamps to its own range, so the text below is taken from the value read back and not
    // from the argument.
    if (m_quality)
        m_quality->setValue(quality);
    // The slider says nothing when the value stays; the text follows anyway.
    onSLJpegQualitySliderMoved(m_quality ? m_quality->value() : quality);
}

void EX_FlashSettingsDialog::SetProtectMovie(bool on) { FlashSetChecked(m_protect, on); }
void EX_FlashSettingsDialog::SetExportClip(bool on) { FlashSetChecked(m_clip, on); }
void EX_FlashSettingsDialog::SetExportPalette(bool on) { FlashSetChecked(m_palette, on); }
void EX_FlashSettingsDialog::SetKompress(bool on) { FlashSetChecked(m_compress, on); }
void EX_FlashSettingsDialog::SetIncludePreloader(bool on) { FlashSetChecked(m_preloader, on); }
// 80 comes back only when the form has no slider; the check box getters give false in the same
// case.
int EX_FlashSettingsDialog::GetJpegQuality() const { return m_quality ? m_quality->value() : 80; }
bool EX_FlashSettingsDialog::GetProtectMovie() const { return FlashIsChecked(m_protect); }
bool EX_FlashSettingsDialog::GetExportClip() const { return FlashIsChecked(m_clip); }
bool EX_FlashSettingsDialog::GetExportPalette() const { return FlashIsChecked(m_palette); }
bool EX_FlashSettingsDialog::GetKompress() const { return FlashIsChecked(m_compress); }
bool EX_FlashSettingsDialog::GetIncludePreloader() const { return FlashIsChecked(m_preloader); }
