/*
 * Turns a paper size, or a custom size typed by the user, into the camera size of a new project.
 * FinishCreate finds the widgets by object name, fills them from the preferences and connects
 * them. From there the preferences carry the data: a custom size is stored as its field is left,
 * format and orientation when Create is clicked. GetNewProjectParams reads the preferences and no
 * widget, so OnCreateClicked has to store the choice before it emits CreateClicked.
 */
#include "GUI/ProjectDialogs/Wizard/NU_PageFormatDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Text that is no whole number, such as "12.5" or an empty field, becomes 0, which lies below the
// smallest size OnSizeChanged accepts.
int PageToInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

NU_PageFormatDlg::NU_PageFormatDlg(QWidget* parent)
    : NU_NewProjectWidgetInterface(parent)
{
    const UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    const QString product = core ? core->BuildProductNameTextForDisplay().ToQString() : QString();
    setWindowTitle(product + QStringLiteral(" - ") + QCoreApplication::translate("NU_PageFormatDlg", "Page format"));
    const UT_String icon = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eAppIconSmall);
    if (!icon.empty())
        setWindowIcon(QIcon(RM_RenderResource::RM_LoadPixmap(icon)));
}

void NU_PageFormatDlg::FinishCreate(bool create, bool cancel)
{
    m_createMode = create;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    auto* portrait = findChild<QRadioButton*>(QStringLiteral("_Portrait"));
    auto* landscape = findChild<QRadioButton*>(QStringLiteral("_Landscape"));
    if (portrait && landscape) {
        // The ids are the very values kept in pageOrientation, so checkedId can be stored later
        // without a translation.
        m_orientation = new QButtonGroup(this);
        m_orientation->addButton(portrait, 0);
        m_orientation->addButton(landscape, 1);
        // 2, the custom size, has no orientation of its own: portrait.
        const int stored = preferences->pageOrientation == 2 ? 0 : preferences->pageOrientation;
        if (QAbstractButton* button = m_orientation->button(stored))
            button->setChecked(true);
    }
    m_formats = findChild<QComboBox*>(QStringLiteral("_PageFormat"));
    if (m_formats) {
        // Inserting at 0 puts each format above the one before, so the list shows getList in
        // reverse: A, B, C reads C, B, A. The format's number goes along as item data, for
        // OnCreateClicked to read back.
        for (UT_PageFormat::eFormat format : UT_PageFormat::getList())
            m_formats->insertItem(0, UT_PageFormat::getPageFormatText(format), int(format));
        const QString current = UT_PageFormat::getPageFormatText(UT_PageFormat::eFormat(preferences->pageFormat));
        m_formats->setCurrentIndex(m_formats->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Connected after the stored format is selected, so filling the list runs no slot; the
        // direct call below then sets the frame and radio buttons once for the opening state.
        connect(m_formats, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { OnFormatChanged(m_formats->itemText(index)); });
        OnFormatChanged(m_formats->currentText());
        m_height = findChild<QLineEdit*>(QStringLiteral("height"));
        m_width = findChild<QLineEdit*>(QStringLiteral("width"));
        if (m_height) {
            m_height->setText(QString::number(preferences->customPageHeight));
            // editingFinished waits for Enter or loss of focus; judging each keystroke would store
            // 2 and 21 on the way to 210.
            connect(m_height, &QLineEdit::editingFinished, this, &NU_PageFormatDlg::OnHeightChanged);
        }
        if (m_width) {
            m_width->setText(QString::number(preferences->customPageWidth));
            connect(m_width, &QLineEdit::editingFinished, this, &NU_PageFormatDlg::OnWidthChanged);
        }
    }
    if (auto* button = findChild<QAbstractButton*>(QStringLiteral("Cancel"))) {
        if (cancel)
            connect(button, &QAbstractButton::clicked, this, &NU_PageFormatDlg::OnCancelClicked);
        else
            button->hide();
    }
    if (auto* button = findChild<QAbstractButton*>(QStringLiteral("Create"))) {
        if (create)
            connect(button, &QAbstractButton::clicked, this, &NU_PageFormatDlg::OnCreateClicked);
        else
            button->hide();
    }
    // NU_ProjectWizard asks for create without cancel, so there the Cancel button and this frame
    // are both hidden.
    if (!create || !cancel)
        if (auto* spacing = findChild<QFrame*>(QStringLiteral("spacing")))
            spacing->hide();
    emit ValidityOfParameters(true);
}

void NU_PageFormatDlg::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    name = UT_String(QCoreApplication::translate("NU_PageFormatDlg", "Untitled"));
    frameRate = 1;
    const auto format = UT_PageFormat::eFormat(preferences->pageFormat);
    // The division is cut to a whole number: 210 / 0.339 = 619.5 gives 619, and 690, the largest
    // size OnSizeChanged stores, gives 2035, inside the 2048 NU_ProjectWizard allows. The branch
    // returns before the lookup by orientation, as a custom create leaves pageOrientation at 2,
    // the id of neither radio button.
    if (format == UT_PageFormat::eCustom) {
        // The custom size as the preferences hold it now, not as last stored.
        width = int(preferences->customPageWidth / 0.339);
        height = int(preferences->customPageHeight / 0.339);
        return;
    }
    const QSize size =
        UT_PageFormat::sizeForCameraView(format, UT_PageFormat::eOrientation(preferences->pageOrientation));
    width = size.width();
    height = size.height();
}

void NU_PageFormatDlg::OnFormatChanged(const QString& text)
{
    const bool custom = text == UT_PageFormat::getPageFormatText(UT_PageFormat::eCustom);
    // A form without these widgets skips them.
    if (auto* frame = findChild<QFrame*>(QStringLiteral("customDimensionFrame")))
        frame->setVisible(custom);
    for (const char* name : {"_Portrait", "_Landscape"})
        if (auto* button = findChild<QRadioButton*>(QString::fromLatin1(name)))
            button->setEnabled(!custom);
}

// `stored` refers to a preferences field itself, so the assignment is the whole store. With 210
// stored, typing 700 or "abc" puts 210 back into the field.
void NU_PageFormatDlg::OnSizeChanged(QLineEdit* field, int& stored)
{
    if (!field)
        return;
    const int value = PageToInt(field->text());
    if (value >= 1 && value <= 690)
        stored = value;
    else
        field->setText(QString::number(stored));
}

void NU_PageFormatDlg::OnWidthChanged()
{
    OnSizeChanged(m_width, PR_Preferences::GetInstance()->customPageWidth);
}

void NU_PageFormatDlg::OnHeightChanged()
{
    OnSizeChanged(m_height, PR_Preferences::GetInstance()->customPageHeight);
}

void NU_PageFormatDlg::OnCreateClicked(bool)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (m_formats) {
        const int format = m_formats->currentData().toInt();
        preferences->pageFormat = format;
        if (format == UT_PageFormat::eCustom) {
            if (m_height)
                preferences->customPageHeight = PageToInt(m_height->text());
            if (m_width)
                preferences->customPageWidth = PageToInt(m_width->text());
            // Replaces the 0 or 1 of a paper size; the next FinishCreate turns 2 back into
            // portrait.
            preferences->pageOrientation = 2;
        } else if (m_orientation) {
            preferences->pageOrientation = m_orientation->checkedId();
        }
    }
    // Emitted last: NU_ProjectWizard's slot calls GetNewProjectParams while this emit is still
    // running.
    emit CreateClicked();
}

void NU_PageFormatDlg::OnCancelClicked(bool)
{
    emit CancelClicked();
}
