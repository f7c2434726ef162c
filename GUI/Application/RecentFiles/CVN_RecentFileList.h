#pragma once

// CVN_RecentFileList: the projects opened most recently, newest first, each
// marked when it is the local copy of a cloud document. It fills the Open
// Recent menu each time the menu is about to show, turns a choice into
// FileSelected, and keeps itself in the user preferences, one value per
// entry ("File0", "File1", ...: the path in UTF-8 and "0", or "1" for a
// cloud document).

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QAction;
class QMenu;

class CVN_RecentFile
{
public:
    CVN_RecentFile() = default;
    CVN_RecentFile(const PL_FileSpec& file, bool onCloud);

    // The file where its saved identity finds it now; empty when it is gone
    // or the identity could not be made.
    PL_FileSpec GetFileSpec() const;
    bool IsOnCloud() const { return m_onCloud; }

private:
    PL_FileSpec::SavableID m_identity;
    bool m_onCloud = false;
};

class CVN_RecentFileList : public QObject
{
    Q_OBJECT

public:
    CVN_RecentFileList(const UT_String& section, const UT_String& keyFormat, unsigned maxCount, QObject* parent);
    ~CVN_RecentFileList() override;

    unsigned long GetSize() const { return static_cast<unsigned long>(m_entries.size()); }
    // The index must be below GetSize.
    PL_FileSpec GetFileSpec(unsigned long index) const;
    bool IsOnCloud(unsigned long index) const;
    // The first entry of that file, or -1.
    int GetFileSpecIndex(const PL_FileSpec& file) const;

    // Puts the file at the front: a listed file moves there, a new one drops
    // the oldest entry when the list is full. A cloud document whose name is
    // already listed under an existing local path keeps that path.
    void Add(const PL_FileSpec& file, const bool& onCloud);
    // An index at or beyond the size is ignored.
    void Remove(unsigned long index);

    // Drops what no longer opens: missing files, unknown marks, and cloud
    // documents on a machine that cannot use them.
    void ReadList();
    // Stores the list; its group is written only when the list differs
    // from the stored one.
    void WriteList() const;

    void ConnectToMenu(QMenu* menu);

signals:
    void FileSelected(int index);

public slots:
    void MenuDestroyed();
    void PopulateMenu();
    void OnActivated(int id);

private slots:
    void OnTriggered(QAction* action);

private:
    UT_String KeyOf(unsigned index) const;

    UT_String m_section;
    UT_String m_keyFormat;
    unsigned m_maxCount;
    std::vector<CVN_RecentFile> m_entries;
    QPointer<QMenu> m_menu;
};
