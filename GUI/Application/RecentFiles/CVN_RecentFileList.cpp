/*
 * Keeps the recent projects in a vector, newest first, and passes them between the preferences,
 * the Open Recent menu and the listener of FileSelected. ReadList replaces the vector from the
 * stored values, Add and Remove change it, and WriteList stores it; the other changes stay in
 * memory until WriteList is called. Showing the connected menu prunes entries that no longer open
 * and numbers its actions by position in the vector. A triggered action brings that number back
 * through OnTriggered to OnActivated, which emits it or clears the list.
 */
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Nimbrel/IC.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QAction>
#include <QMenu>

CVN_RecentFile::CVN_RecentFile(const PL_FileSpec& file, bool onCloud)
    : m_onCloud(onCloud)
{
    // A file that cannot be identified keeps an empty identity.
    if (file.GetSavableID(m_identity, nullptr) != 0)
        m_identity = PL_FileSpec::SavableID();
}

PL_FileSpec CVN_RecentFile::GetFileSpec() const
{
    PL_FileSpec file;
    // An empty identity is not resolved; the caller gets a default PL_FileSpec and has to test
    // IsValid.
    if (m_identity.length() != 0)
        file.IFileSpec(m_identity, nullptr);
    return file;
}

CVN_RecentFileList::CVN_RecentFileList(const UT_String& section, const UT_String& keyFormat, unsigned maxCount,
                                       QObject* parent)
    : QObject(parent)
    , m_section(section)
    , m_keyFormat(keyFormat)
    , m_maxCount(maxCount)
{
    setObjectName(QStringLiteral("Recent File List"));
    m_entries.reserve(maxCount);
}

CVN_RecentFileList::~CVN_RecentFileList() = default;

// ReadList and WriteList both take their keys from here, so stored entries are found again only
// while section and format stay the same.
UT_String CVN_RecentFileList::KeyOf(unsigned index) const
{
    return UT_FormatMessage(m_keyFormat, int(index));
}

PL_FileSpec CVN_RecentFileList::GetFileSpec(unsigned long index) const
{
    return m_entries[index].GetFileSpec();
}

bool CVN_RecentFileList::IsOnCloud(unsigned long index) const
{
    return m_entries[index].IsOnCloud();
}

int CVN_RecentFileList::GetFileSpecIndex(const PL_FileSpec& file) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].GetFileSpec() == file)
            return int(i);
    return -1;
}

void CVN_RecentFileList::Add(const PL_FileSpec& file, const bool& onCloud)
{
    const UT_String displayName = file.GetDisplayName();
    // The size stands for "no match", since no entry has that index.
    std::size_t match = m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const PL_FileSpec listed = m_entries[i].GetFileSpec();
        // A cloud document also matches by display name alone, because its listed local copy may
        // have another path. The first match ends the search.
        if (listed == file || (onCloud && listed.GetDisplayName() == displayName)) {
            match = i;
            break;
        }
    }
    // The entry last looked at, copied before it may leave the list.
    const bool any = !m_entries.empty();
    const CVN_RecentFile examined = match < m_entries.size() ? m_entries[match]
                                    : any                    ? m_entries.back()
                                                             : CVN_RecentFile();
    // Taking out a match already frees a place, so the oldest entry is dropped only for a new
    // file. With room for three and A, B, C listed, adding B gives B, A, C, while adding D gives
    // D, A, B.
    if (match < m_entries.size())
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(match));
    else if (m_maxCount != 0 && m_entries.size() >= m_maxCount)
        m_entries.pop_back();

    if (onCloud && any) {
        const PL_FileSpec local = examined.GetFileSpec();
        // The listed path wins over the passed one only while it can still be opened and bears the
        // same name. It is then marked as a cloud document even if it was listed as a local file.
        if (local.IsValid() && local.TestAccess(false) == 0 && local.GetDisplayName() == displayName) {
            m_entries.insert(m_entries.begin(), CVN_RecentFile(local, true));
            return;
        }
    }
    // A maximum of zero keeps the list empty.
    if (m_maxCount != 0)
        m_entries.insert(m_entries.begin(), CVN_RecentFile(file, onCloud));
}

void CVN_RecentFileList::Remove(unsigned long index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
}

void CVN_RecentFileList::ReadList()
{
    m_entries.clear();
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    for (unsigned i = 0; i < m_maxCount; ++i) {
        const std::string value = prefs->LoadUserBinaryPref(m_section, KeyOf(i));
        // WriteList can leave a gap where an entry had no path, so a missing value is skipped and
        // does not end the reading.
        if (value.empty())
            continue;
        // The last byte is the mark and the rest the path: "/a/b.qvp1" is the cloud document
        // "/a/b.qvp".
        const char mark = value.back();
        const PL_FileSpec file(UT_String::FromUTF8(std::string_view(value).substr(0, value.size() - 1)));
        // Only a local file must be accessible now; a cloud document is kept without that test, as
        // long as the machine supports iCloud.
        const bool local = mark == '0' && file.IsValid() && file.TestAccess(false) == 0;
        const bool cloud = mark == '1' && IC::isICloudSupported();
        if (local || cloud)
            m_entries.emplace_back(file, mark == '1');
    }
}

void CVN_RecentFileList::WriteList() const
{
    // The entries are emptied and stored again in memory, and the group's
    // file is written at the end only when the list is not the one it holds.
    const UserSettings::WriteBatch batch;
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // Every slot is deleted first, or a list that shrank from four entries to two would leave the
    // old "File2" and "File3" behind.
    for (unsigned i = 0; i < m_maxCount; ++i)
        prefs->DeleteUserPref(m_section, KeyOf(i));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const UT_String path = m_entries[i].GetFileSpec().GetFilePath();
        // Stored as UTF-8: any name the file system holds comes back unchanged.
        if (!path.empty())
            prefs->StoreUserBinaryPref(m_section, KeyOf(unsigned(i)),
                                       path.utf8() + (m_entries[i].IsOnCloud() ? '1' : '0'));
    }
}

void CVN_RecentFileList::ConnectToMenu(QMenu* menu)
{
    // Without this the former menu would still trigger the slots, and connecting the same menu
    // twice would emit each choice twice.
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (!menu)
        return;
    connect(menu, &QObject::destroyed, this, &CVN_RecentFileList::MenuDestroyed);
    connect(menu, &QMenu::aboutToShow, this, &CVN_RecentFileList::PopulateMenu);
    connect(menu, &QMenu::triggered, this, &CVN_RecentFileList::OnTriggered);
}

void CVN_RecentFileList::MenuDestroyed()
{
    m_menu = nullptr;
}

void CVN_RecentFileList::PopulateMenu()
{
    if (!m_menu)
        return;
    m_menu->clear();
    if (!m_entries.empty()) {
        // The index advances only past an entry that stays: after an erase the next entry has
        // moved to i. The number given to each action therefore matches its final position.
        for (std::size_t i = 0; i < m_entries.size();) {
            const PL_FileSpec file = m_entries[i].GetFileSpec();
            if (!file.IsValid() || file.TestAccess(false) != 0) {
                m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
                continue;
            }
            // Projects are named after their folder; consumer projects after themselves.
            PL_FileSpec named = file;
            if (!QUI_DocumentInterface::ItIsConsumerProductProjectFile(file))
                named.Up();
            QAction* item = m_menu->addAction(named.GetName(false).ToQString());
            item->setData(int(i));
            ++i;
        }
        m_menu->addSeparator();
    }
    QAction* clear = m_menu->addAction(tr("&Clear Menu"));
    // The clear action carries the size, one past the last index. With three entries the projects
    // have 0 to 2 and this one 3, which OnActivated takes as the order to clear.
    clear->setData(int(m_entries.size()));
    clear->setEnabled(!m_entries.empty());
}

void CVN_RecentFileList::OnTriggered(QAction* action)
{
    bool ok = false;
    const int id = action ? action->data().toInt(&ok) : -1;
    // An action without an integer as its data is ignored here; passed on as 0 or -1 it would open
    // the first project or clear the list.
    if (ok)
        OnActivated(id);
}

void CVN_RecentFileList::OnActivated(int id)
{
    // The emitted index fits the list as it stands now. A receiver should fetch the entry before
    // it calls Add, which reorders the list.
    if (id >= 0 && std::size_t(id) < m_entries.size())
        emit FileSelected(id);
    else
        m_entries.clear();
}
