/*
 * Lets the user tick palettes and choose a destination file; it checks the choice but writes no
 * palette itself. The constructor loads the form, fills the list with a row for each palette,
 * proposes a path and ticks the current palette. Browse replaces the proposed path, and Accept
 * reads the text field again, so typed text counts as well. Accept closes the dialog only when the
 * path passes its checks, and getPaletteIDLst then gives the ticked ids. Widgets the form lacks
 * stay null, and their users test for that.
 */
#include "GUI/ColorPanels/CUI_ExportPaletteDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace export_palette_dlg {

QString ExportTr(const char* text)
{
    // One fixed context, so free functions and the dialog's methods find their texts in the same
    // place.
    return QCoreApplication::translate("CUI_ExportPaletteDlg", text);
}

// The constructor loads the folder under this pair and Accept stores it there, so both must use
// the same names.
const UT_String kSection("UserFilePath");
const UT_String kKey("ExportImportPalette");

} // namespace export_palette_dlg

using namespace export_palette_dlg;

// ---- one row ---------------------------------------------------------------------

PaletteListBoxItem::PaletteListBoxItem(QWidget* parent, CM_Palette* palette)
    : QWidget(parent)
    , m_palette(palette)
    , m_checkBox(new QCheckBox(this))
    , m_label(new QLabel(palette ? palette->GetName().ToQString() : QString(), this))
{
    m_checkBox->setChecked(true);
}

void PaletteListBoxItem::FinishCreate()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addSpacing(3);
    row->addWidget(m_checkBox);
    row->addWidget(m_label, 1);
    row->addStretch();
    // The constructor ticked the box before this connection existed, so that tick did not reach
    // OnPressCheckBox.
    connect(m_checkBox, &QCheckBox::stateChanged, this, &PaletteListBoxItem::OnPressCheckBox);
}

void PaletteListBoxItem::SetChecked(bool checked)
{
    m_checkBox->setChecked(checked);
    // Written directly because stateChanged is emitted only on a real change, and reaches the slot
    // only after FinishCreate.
    m_checked = checked;
}

void PaletteListBoxItem::OnPressCheckBox(int state)
{
    m_checked = state == Qt::Checked;
}

void PaletteListBoxItem::enterEvent(QEvent*)
{
    m_hover = true;
    // Gives the box its pressed look while the pointer is over the row; its checked state does not
    // change.
    m_checkBox->setDown(true);
    update();
}

void PaletteListBoxItem::leaveEvent(QEvent*)
{
    m_hover = false;
    m_checkBox->setDown(false);
    update();
}

void PaletteListBoxItem::mousePressEvent(QMouseEvent*)
{
    // A click anywhere on the row works like one on the box: it is released after 100 ms, toggles,
    // and so updates m_checked through the slot.
    m_checkBox->animateClick(100);
    update();
}

void PaletteListBoxItem::paintEvent(QPaintEvent* event)
{
    if (m_hover) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        // The outline is drawn one pixel beyond the rectangle's last row. In a row 20 pixels high
        // the bottom is 18, so the line falls on 19, the last visible one.
        painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 2)));
    }
    QWidget::paintEvent(event);
}

// ---- the list ----------------------------------------------------------------------

CUI_ExportPaletteList::CUI_ExportPaletteList(QWidget* parent, const char* name)
    : QListWidget(parent)
{
    setObjectName(QString::fromUtf8(name));
    setFrameStyle(QFrame::StyledPanel);
}

void CUI_ExportPaletteList::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CUI_ExportPaletteList"),
                                      [](QWidget* parent, const QString& name) {
                                          // The temporary byte array lives until the constructor
                                          // has returned, and the constructor copies the name into
                                          // a QString.
                                          return new CUI_ExportPaletteList(parent, name.toUtf8().constData());
                                      });
}

void CUI_ExportPaletteList::SetPalette(CM_PaletteList* list)
{
    // Clearing also deletes the old row widgets. A null list leaves the view empty.
    clear();
    m_paletteList = list;
    for (unsigned i = 0; list && i < list->GetPaletteCount(); ++i) {
        auto* item = new QListWidgetItem(this);
        auto* row = new PaletteListBoxItem(nullptr, list->GetPalette(i));
        row->FinishCreate();
        // The size hint comes from the layout that FinishCreate makes, so it is read after that
        // call. The view then takes ownership of the row.
        item->setSizeHint(row->sizeHint());
        setItemWidget(item, row);
    }
}

PaletteListBoxItem* CUI_ExportPaletteList::Row(int index) const
{
    // Null when the item has no row widget, which is why callers test the result.
    return qobject_cast<PaletteListBoxItem*>(itemWidget(item(index)));
}

// With exclusive set, an id that matches no row leaves every row that has a palette unticked.
// Without it, the other rows keep their state.
void CUI_ExportPaletteList::CheckPalette(CM_ColorId_t const& id, bool exclusive)
{
    for (int i = 0; i < count(); ++i) {
        PaletteListBoxItem* row = Row(i);
        if (!row || !row->GetPalette())
            continue;
        if (CM_ColorId_t(row->GetPalette()->GetId()) == id) {
            row->SetChecked(true);
            scrollToItem(item(i));
        } else if (exclusive) {
            row->SetChecked(false);
        }
    }
}

void CUI_ExportPaletteList::CkeckAll(bool checked)
{
    for (int i = 0; i < count(); ++i)
        if (PaletteListBoxItem* row = Row(i))
            row->SetChecked(checked);
}

void CUI_ExportPaletteList::getCheckedPaletteIDLst(std::list<CM_ColorId_t>& ids) const
{
    ids.clear();
    // The ids come out in the list's order, not in the order of ticking.
    for (int i = 0; i < count(); ++i)
        if (PaletteListBoxItem* row = Row(i); row && row->IsChecked() && row->GetPalette())
            ids.push_back(CM_ColorId_t(row->GetPalette()->GetId()));
}

// ---- the dialog ----------------------------------------------------------------------

CUI_ExportPaletteDlg::CUI_ExportPaletteDlg(QWidget* parent, CM_PaletteList* list, CM_ColorId_t& currentPaletteId)
    : UI_DialogController(nullptr, "Export Palette Dialog")
    , m_currentPaletteId(currentPaletteId)
{
    // The list's creator is registered before the form is loaded, so the loader can already know
    // the class by name.
    CUI_ExportPaletteList::RegisterWidget();
    LoadDialog("forms/CUI_ExportPaletteDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    if (UI_OKCancelButtons* buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons")))
        buttons->getOKButton()->setText(ExportTr("Export"));
    dialog->setWindowTitle(ExportTr("Export Palette"));
    m_btnSelectAll = dialog->findChild<QPushButton*>(QStringLiteral("m_btnSelectAll"));
    m_btnClearAll = dialog->findChild<QPushButton*>(QStringLiteral("m_btnClearAll"));
    m_browseButton = dialog->findChild<QPushButton*>(QStringLiteral("m_browseButton"));
    m_destinationFileName = dialog->findChild<QLineEdit*>(QStringLiteral("m_destinationFileName"));
    m_exportPaletteList = dialog->findChild<CUI_ExportPaletteList*>(QStringLiteral("m_exportPaletteList"));
    // Keeps the characters * < > ? " | out of typed text. An empty field still passes, so Accept
    // has to check the path itself.
    if (m_destinationFileName)
        m_destinationFileName->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[^*<>?\"|]*$")), m_destinationFileName));
    if (m_exportPaletteList)
        m_exportPaletteList->SetPalette(list);

    PL_FileSpec folder;
    folder.IFileSpec(PL_FileSpec::DocumentsFolder);
    m_fileSpec = PR_Preferences::GetInstance()->LoadUserPathPref(kSection, kKey, folder);
    // If the current palette is not in the list, no file name is added and the field shows just
    // the folder.
    CM_Palette* current = list ? list->GetPalette(m_currentPaletteId) : nullptr;
    if (current) {
        UT_String name = current->GetName();
        name += UT_String(".");
        name += CM_PaletteFileReader::kFileExtension();
        m_fileSpec.Add(name);
    }
    if (m_destinationFileName)
        m_destinationFileName->setText(m_fileSpec.GetFilePath().ToQString());

    if (m_browseButton)
        connect(m_browseButton, &QPushButton::clicked, this, &CUI_ExportPaletteDlg::OnPressBrowse);
    if (m_btnSelectAll)
        connect(m_btnSelectAll, &QPushButton::clicked, this, &CUI_ExportPaletteDlg::OnPressSelectAll);
    if (m_btnClearAll)
        connect(m_btnClearAll, &QPushButton::clicked, this, &CUI_ExportPaletteDlg::OnPressClearAll);
    // The rows were created ticked; this leaves only the current palette's row ticked.
    if (m_exportPaletteList)
        m_exportPaletteList->CheckPalette(m_currentPaletteId, true);
}

void CUI_ExportPaletteDlg::getPaletteIDLst(std::list<CM_ColorId_t>& ids) const
{
    ids.clear();
    if (m_exportPaletteList)
        m_exportPaletteList->getCheckedPaletteIDLst(ids);
}

void CUI_ExportPaletteDlg::OnPressBrowse(bool)
{
    // The chooser does not ask about overwriting because Accept does, and the user would be asked
    // twice. It opens at m_fileSpec, which follows typed text only after an Accept.
    const QString chosen = QFileDialog::getSaveFileName(
        GetDialog(), ExportTr("Save As"), m_fileSpec.GetFilePath().ToQString(),
        CM_PaletteFileReader::kFileFilter().ToQString(), nullptr, QFileDialog::DontConfirmOverwrite);
    // Cancelling leaves the path and the field as they were.
    if (chosen.isEmpty())
        return;
    PL_FileSpec file{UT_String(chosen)};
    file.SetExtension(CM_PaletteFileReader::kFileExtension());
    m_fileSpec = file;
    if (m_destinationFileName)
        m_destinationFileName->setText(m_fileSpec.GetFilePath().ToQString());
}

void CUI_ExportPaletteDlg::OnPressSelectAll(bool)
{
    if (m_exportPaletteList)
        m_exportPaletteList->CkeckAll(true);
}

void CUI_ExportPaletteDlg::OnPressClearAll(bool)
{
    if (m_exportPaletteList)
        m_exportPaletteList->CkeckAll(false);
}

void CUI_ExportPaletteDlg::Accept()
{
    const QString typed = m_destinationFileName ? m_destinationFileName->text() : QString();
    // Only an absolute path is used; a relative one or an empty field gives a default-built
    // PL_FileSpec instead.
    m_fileSpec = QDir::isAbsolutePath(typed) ? PL_FileSpec(UT_String(typed)) : PL_FileSpec();
    if (m_fileSpec.IsValid())
        m_fileSpec.SetExtension(CM_PaletteFileReader::kFileExtension());
    PL_FileSpec parent = m_fileSpec;
    if (parent.IsValid())
        parent.Up();
    // Folds "." and ".." and doubled separators, so /home/a/../b is tested and later stored as
    // /home/b.
    parent = PL_FileSpec(UT_String(QDir::cleanPath(parent.GetFilePath().ToQString())));
    // The folder has to exist already, as it is not created here. Returning before the base Accept
    // keeps the dialog open for another try.
    if (!m_fileSpec.IsValid() || !parent.IsValid() || !parent.IsFolder()) {
        UT_WarningMessage(UT_String(ExportTr("Invalid file name or file path.\n[E1053]")));
        return;
    }
    if (m_fileSpec.TestAccess(true) == 0) {
        const int answer = UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(ExportTr("The file already exists")),
                                         UT_String(ExportTr("The file already exists.\n\nDo you want to overwrite it")),
                                         UT_String(ExportTr("Yes")), UT_String(ExportTr("No")));
        // Any answer but 1 returns to the open dialog, with the stored folder unchanged.
        if (answer != 1)
            return;
    }
    // The folder is stored, not the file, and only after all checks have passed. The next dialog
    // starts from it and adds its own palette's name.
    PR_Preferences::GetInstance()->StoreUserPathPref(kSection, kKey, parent);
    UI_DialogController::Accept();
}
