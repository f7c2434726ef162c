/*
 * Rebuilds its lines from a copied list of records on every InitializeContents call, in one column
 * or in a grid of two, as the configuration says. A click on a line brings a record's id to
 * OnFileSelected, while the browse line runs a file dialog; both store their result in m_selection
 * and then emit FileSelected. The listener fetches it with GetSelectedFile, which empties it
 * again. m_entries holds the lines to delete on the next rebuild; the browse line is kept apart in
 * m_browse.
 */
#include "GUI/ProjectDialogs/Wizard/NU_FileListWidget.h"

#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QFileIconProvider>
#include <QGridLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

NU_FileListWidget::NU_FileListWidget(QWidget* parent)
    : QWidget(parent)
{}

NU_FileListWidget::~NU_FileListWidget()
{
    ClearPresentationFileList();
    delete m_browse;
}

// Deleting a line also takes it out of its layout, and pointers taken earlier from Lines() dangle
// afterwards. The browse line is not in m_entries and stays.
void NU_FileListWidget::ClearPresentationFileList()
{
    for (NU_FileLabelWidget* line : m_entries) {
        disconnect(line, &NU_FileLabelWidget::Clicked, this, &NU_FileListWidget::OnFileSelected);
        delete line;
    }
    m_entries.clear();
}

NU_FileLabelWidget* NU_FileListWidget::MakeLine()
{
    auto* line = new NU_FileLabelWidget(this);
    m_entries.push_back(line);
    return line;
}

void NU_FileListWidget::MakeBrowseLine(const UT_String& caption, int index)
{
    // The old line goes before the test below, so a rebuild without a caption or folder leaves no
    // browse line. The folder tested there is the member, which InitializeContents has to set
    // first.
    if (m_browse) {
        disconnect(m_browse, &NU_FileLabelWidget::Clicked, this, &NU_FileListWidget::OpenBrowseDlg);
        delete m_browse;
        m_browse = nullptr;
    }
    if (caption.empty() || m_browseFolder.GetFilePath().empty())
        return;
    m_browse = new NU_FileLabelWidget(this);
    // The style reads every size of its folder icon to make one (and may
    // have none): made once a run, never destroyed.
    static const QPixmap* folder =
        new QPixmap(QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(16, 16, QIcon::Normal, QIcon::Off));
    m_browse->Initialize(index, caption, caption, caption, folder, nullptr);
    connect(m_browse, &NU_FileLabelWidget::Clicked, this, &NU_FileListWidget::OpenBrowseDlg);
}

void NU_FileListWidget::InitializeContents(const std::list<NU_Tutorial>& records, const UT_String& browseCaption,
                                           const PL_FileSpec& browseFolder, int maximumCount)
{
    m_selection.reset();
    m_browseFolder = browseFolder;
    m_records = records;
    ClearPresentationFileList();
    const QString none = tr("No file is available");
    int made = 0;
    if (!UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eTwoColumnFileLists, true)) {
        // A widget holds one layout at a time and refuses a second, so the old one is deleted
        // before the new one is installed.
        delete m_column;
        m_column = new QVBoxLayout(this);
        m_column->setSpacing(3);
        m_column->setContentsMargins(0, 0, 0, 0);
        for (const NU_Tutorial& record : m_records) {
            if (made >= maximumCount)
                break;
            NU_FileLabelWidget* line = MakeLine();
            line->setMaximumWidth(maximumWidth() - 2 * m_column->contentsMargins().left());
            line->Initialize(record);
            m_column->addWidget(line, 0, Qt::AlignLeft);
            connect(line, &NU_FileLabelWidget::Clicked, this, &NU_FileListWidget::OnFileSelected);
            line->show();
            ++made;
        }
        if (made == 0) {
            NU_FileLabelWidget* line = MakeLine();
            line->Initialize(0, UT_String(none), UT_String(), UT_String(), nullptr, nullptr);
            line->setEnabled(false);
            m_column->addWidget(line, 0, Qt::AlignLeft);
        }
        MakeBrowseLine(browseCaption, made + 1);
        if (m_browse) {
            m_column->addSpacing(3);
            m_column->addWidget(m_browse, 0, Qt::AlignLeft);
        }
        m_column->addStretch();
        return;
    }

    delete m_grid;
    m_grid = new QGridLayout(this);
    // Sizes come from the widget's maximum width, which has to be set before this call. A maximum
    // of 900 gives a gap of 1800 / 9 = 200 and lines of at most 300 - 10 = 290.
    m_grid->setHorizontalSpacing((2 * maximumWidth()) / 9);
    m_grid->setVerticalSpacing(4);
    m_grid->setContentsMargins(10, 10, 10, 10);
    const int margin = 10;
    const int rows = UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::eRecentProjectsShown, 0) / 2;
    int inColumn[2] = {0, 0};
    NU_FileLabelWidget* last = nullptr;
    for (const NU_Tutorial& record : m_records) {
        if (made >= maximumCount)
            break;
        NU_FileLabelWidget* line = MakeLine();
        line->setMaximumWidth(maximumWidth() / 3 - margin);
        line->Initialize(record);
        const int column = made < rows ? 0 : 1;
        m_grid->addWidget(line, column == 0 ? made : made - rows, column, Qt::AlignLeft);
        ++inColumn[column];
        connect(line, &NU_FileLabelWidget::Clicked, this, &NU_FileListWidget::OnFileSelected);
        if (made % 2 == 0)
            m_grid->setRowMinimumHeight(made / 2, line->height());
        line->show();
        last = line;
        ++made;
    }
    if (made == 0) {
        NU_FileLabelWidget* line = MakeLine();
        line->Initialize(0, UT_String(none), UT_String(), UT_String(), nullptr, nullptr);
        line->setEnabled(false);
        m_grid->addWidget(line, 0, 0);
    }
    MakeBrowseLine(browseCaption, made + 1);
    if (m_browse)
        m_grid->addWidget(m_browse, made / 2, made % 2);
    const int lastHeight = last ? last->height() : 0;
    for (int column = 0; column < 2; ++column) {
        const int n = inColumn[column];
        if (n < rows)
            m_grid->addItem(new QSpacerItem(maximumWidth() / 3 - margin,
                                            maximumHeight() - n * (m_grid->verticalSpacing() + lastHeight + 2 * margin),
                                            QSizePolicy::Minimum, QSizePolicy::Minimum),
                            n, column, 1, 1);
    }
}

// Hands the selection over once: a second call without a new pick returns false and leaves `out`
// untouched.
bool NU_FileListWidget::GetSelectedFile(NU_Tutorial& out)
{
    if (!m_selection)
        return false;
    out = *m_selection;
    m_selection.reset();
    return true;
}

void NU_FileListWidget::OnFileSelected(int id)
{
    for (const NU_Tutorial& record : m_records) {
        if (record.tutorialID() != id)
            continue;
        // Stored before the signal, so that a slot can call GetSelectedFile at once. The first
        // record with the id wins; an unknown id changes nothing and emits nothing.
        m_selection = std::make_unique<NU_Tutorial>(record);
        emit FileSelected();
        return;
    }
}

void NU_FileListWidget::OpenBrowseDlg()
{
    UT_String filter;
    if (UT_ConfigStrings* strings = UT_Config<UT_ConfigStrings>::GetInstance()) {
        const UT_String format = strings->GetTranslatedConfigString(UT_ConfigStrings::eOpenDocumentFilter);
        filter = UT_FormatMessage(format, UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eProductName));
    }
    QString text = filter.ToQString();
    if (const QUI_ConversionInterface* conversion = QUI_ConversionInterface::GetInstance())
        text = conversion->UpdateDocumentFilter(text);
    text.replace(QLatin1Char('-'), QLatin1Char(' '));
    text.replace(QChar(0x00E9), QLatin1Char('e'));
    const std::vector<PL_FileSpec> chosen =
        GUT_FileDialog::GetOpenFileName(false, m_browseFolder, UT_String(text), nullptr, nullptr, UT_String());
    // An empty choice or an invalid path leaves the selection as it was and sends no signal.
    if (chosen.empty() || !chosen.front().IsValid())
        return;
    m_selection = std::make_unique<NU_Tutorial>(UT_String(), chosen.front().GetFilePath(), UT_String(), UT_String(),
                                                QPixmap(), false);
    emit FileSelected();
}
