#pragma once

// NU_FileListWidget: one of the start page's short lists of files opened
// with one click (recent projects, tutorials), each line an
// NU_FileLabelWidget, and after them a browse line that opens a file
// dialog. A picked line or browsed file becomes the selection, which
// FileSelected announces and GetSelectedFile hands over once.

#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QWidget>

#include <list>
#include <memory>

class NU_FileLabelWidget;
class QGridLayout;
class QVBoxLayout;

class NU_FileListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NU_FileListWidget(QWidget* parent);
    ~NU_FileListWidget() override;

    // Rebuilds the list: at most `maximumCount` lines of the records (one
    // disabled "No file is available" line when none is shown), then the
    // browse line when both its caption and folder are given.
    void InitializeContents(const std::list<NU_Tutorial>& records, const UT_String& browseCaption,
                            const PL_FileSpec& browseFolder, int maximumCount);
    bool GetSelectedFile(NU_Tutorial& out);
    void ClearPresentationFileList();

    const std::list<NU_FileLabelWidget*>& Lines() const { return m_entries; }
    NU_FileLabelWidget* BrowseLine() const { return m_browse; }

signals:
    void FileSelected();

public slots:
    void OnFileSelected(int id);
    void OpenBrowseDlg();

private:
    NU_FileLabelWidget* MakeLine();
    void MakeBrowseLine(const UT_String& caption, int index);

    NU_FileLabelWidget* m_browse = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::list<NU_FileLabelWidget*> m_entries;
    std::list<NU_Tutorial> m_records;
    PL_FileSpec m_browseFolder;
    std::unique_ptr<NU_Tutorial> m_selection;
};
