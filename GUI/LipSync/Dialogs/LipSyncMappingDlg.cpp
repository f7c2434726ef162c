/*
 * Fills the mapping form and hands the user's choice back through two references held since
 * construction, so the caller's variables must outlive the dialog. The constructor finds the
 * widgets by name and keeps the combo and the eight edits; Accept reads them again in the same
 * order, while Reject touches neither reference.
 */
#include "GUI/LipSync/Dialogs/LipSyncMappingDlg.h"

#include "GUI/Resources/RM_RenderResource.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>

const char* const LipSyncMappingDlg::kMouths[8] = {"A", "B", "C", "D", "E", "F", "G", "X"};

namespace {

void ShowPicture(QDialog* dialog, const QString& label, const char* path)
{
    auto* picture = dialog->findChild<QLabel*>(label);
    if (!picture)
        return;
    const unsigned button = QApplication::palette().color(QPalette::Button).rgb();
    picture->setPixmap(
        QPixmap::fromImage(RM_RenderResource::RM_LoadFadeWhiteImage(UT_String(path), RM_RenderResource::RM_Fade{}, button)));
}

} // namespace

QString LipSyncMappingDlg::EditName(int mouth)
{
    // `mouth` must be 0 to 7; 0 gives "m_aEdit" and 7 gives "m_xEdit".
    return QStringLiteral("m_%1Edit").arg(QString::fromLatin1(kMouths[mouth]).toLower());
}

LipSyncMappingDlg::LipSyncMappingDlg(const UT_String& soundName, const std::vector<UT_String>& destinations,
                                     unsigned long& selectedIndex, std::vector<UT_String>& mouthNames,
                                     QWidget* parent)
    : UI_DialogController(nullptr, "LipSync Mapping")
    , m_selectedIndex(selectedIndex)
    , m_mouthNames(mouthNames)
{
    LoadDialog("forms/LS_MappingDlg.ui", parent);
    QDialog* dialog = GetDialog();
    // Without a form the members keep their defaults: no combo and no edits.
    if (!dialog)
        return;
    ShowPicture(dialog, QStringLiteral("m_soundPixmapLabel"), "icons/element/sound_element.png");
    ShowPicture(dialog, QStringLiteral("m_destinationPixmapLabel"), "icons/element/vector_element.png");
    if (auto* sound = dialog->findChild<QLineEdit*>(QStringLiteral("m_soundEdit")))
        sound->setText(soundName.ToQString());
    m_destinations = dialog->findChild<QComboBox*>(QStringLiteral("m_destinationComboBox"));
    if (m_destinations)
        for (const UT_String& name : destinations)
            m_destinations->addItem(name.ToQString());
    for (int i = 0; i < 8; ++i) {
        const QString letter = QString::fromLatin1(kMouths[i]);
        const QByteArray icon = QStringLiteral("icons/LipSyncLib/Mouth%1_small.png").arg(letter).toLatin1();
        ShowPicture(dialog, QStringLiteral("m_%1PixmapLabel").arg(letter.toLower()), icon.constData());
        auto* edit = dialog->findChild<QLineEdit*>(EditName(i));
        if (edit)
            edit->setText(letter);
        // A missing edit is stored as null too, so that a position in the list remains the mouth's
        // code. Accept turns it into an empty name.
        m_mouthEdits.push_back(edit);
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

int LipSyncMappingDlg::Exec()
{
    return UI_DialogController::Exec();
}

void LipSyncMappingDlg::Accept()
{
    // Comes before the fields are read, so that whatever an edit commits on losing the focus is
    // included.
    InsureFocusLoss();
    if (m_destinations)
        m_selectedIndex = static_cast<unsigned long>(m_destinations->currentIndex());
    m_mouthNames.clear();
    for (QLineEdit* edit : m_mouthEdits)
        m_mouthNames.emplace_back(edit ? edit->text() : QString());
    // The base class ends the dialog last, when the caller's values are already complete.
    UI_DialogController::Accept();
}

void LipSyncMappingDlg::Reject()
{
    UI_DialogController::Reject();
}
