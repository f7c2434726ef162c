/*
 * Fills a form with a texture colour's present values and gathers the edits for the caller to read
 * through the getters. The constructor loads the form and shows the passed values, and OnDirBrowse
 * can replace the image, size and preview in between. Accept copies the name and the two check
 * boxes back into the members before the base class finishes. The chosen file is the exception: it
 * is stored as soon as browsing succeeds, so callers must look at the dialog's result before using
 * it.
 */
#include "GUI/ColorPanels/CUI_TexturePropertiesDlg.h"

#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/UtilitiesSrv/PL_Bitmap.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

// The members take the passed values before the form loads, so the getters answer even when there
// is no dialog. Each control is looked up by name and skipped if the form lacks it.
CUI_TexturePropertiesDlg::CUI_TexturePropertiesDlg(QWidget* parent, UT_String const& name, int width, int height,
                                                   bool tile, bool deformable, PL_Bitmap const& preview)
    : UI_DialogController(nullptr, "Texture Properties Dialog")
    , m_colorName(name)
    , m_tile(tile)
    , m_deformable(deformable)
{
    LoadDialog("forms/CUI_TexturePropertiesDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("name")))
        field->setText(name.ToQString());
    ShowSize(width, height);
    for (const char* size : {"height", "width"})
        if (auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(size)))
            field->setEnabled(false);
    if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("tile")))
        box->setChecked(tile);
    if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("deformable")))
        box->setChecked(deformable);
    if (QPixmap* picture = preview.GetQPixmap())
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("preview")))
            label->setPixmap(*picture);
    if (auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("browse")))
        connect(browse, &QPushButton::clicked, this, &CUI_TexturePropertiesDlg::OnDirBrowse);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void CUI_TexturePropertiesDlg::ShowSize(int width, int height)
{
    // Crosswise by name: the form's labels say which number is which.
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("height")))
        field->setText(QString::number(width));
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("width")))
        field->setText(QString::number(height));
}

// The fields are read before the base class accepts, so the results are complete once the dialog
// reports its end. The name is taken as typed, even when empty.
void CUI_TexturePropertiesDlg::Accept()
{
    if (QDialog* dialog = GetDialog()) {
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("name")))
            m_colorName = UT_String(field->text());
        if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("tile")))
            m_tile = box->isChecked();
        if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("deformable")))
            m_deformable = box->isChecked();
    }
    UI_DialogController::Accept();
}

void CUI_TexturePropertiesDlg::OnDirBrowse()
{
    UT_String extension, filter;
    BM_System::GetInstance()->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec pictures;
    pictures.IFileSpec(PL_FileSpec::PicturesFolder);
    const std::vector<PL_FileSpec> chosen = GUT_FileDialog::GetOpenFileName(
        false, pictures, filter, QApplication::activeWindow(), "TextureImport", UT_String());
    // Cancelling leaves the file, size and preview as they were.
    if (chosen.size() != 1)
        return;
    m_file = chosen.front();
    BM_QVXBitmap image;
    // The image is loaded here to prove that it can be read; a failure also drops a file chosen
    // earlier.
    if (!image.Load(m_file, false, false, UT_String()) || !image.GetBitmap()) {
        m_file = PL_FileSpec();
        return;
    }
    ShowSize(int(image.GetWidth()), int(image.GetHeight()));
    QImage full;
    BM_Util::Convert(*image.GetBitmap(), full);
    // The picture is squeezed to the square whatever its shape, so 200 x 100 also becomes 64 x 64.
    // The loop below writes whole QRgb values, which needs a format of 32 bits a pixel.
    QImage small = full.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    // Transparent parts show opaque: the preview shows the colours only.
    for (int y = 0; y < small.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255);
    }
    if (QDialog* dialog = GetDialog())
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("preview")))
            label->setPixmap(QPixmap::fromImage(small));
}
