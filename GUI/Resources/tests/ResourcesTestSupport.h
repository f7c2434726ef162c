#pragma once

// Shared set-up of the preference and resource tests: private preference
// stores, a home folder of their own (the Documents folder lies there), a
// core configuration with the base values, an in-memory credential store
// and fresh preference singletons.

#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/Resources/PR_Preferences.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Credentials/PLC_Credentials.h"
#include "Platform/Desktop/PLD_Memory.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

// The base core configuration with the drawing model's pens; a test
// overwrites single entries.
class TestCoreConfig : public TestProductConfig
{
public:
    std::list<CPenStyle> GetDefaultPenStyleLst() override { return CPenStyle::DefaultPenStyleList(); }
};

class PreferencesEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets stores of its own: tests run in parallel processes.
        // Every preference write is synchronised to disk; in memory that costs nothing.
        const QString stores = m_memory.isValid() ? m_memory.path() : m_tmp.path();
        PLPR_Store::SetFoldersForTesting((stores + "/user").toStdString(), (stores + "/system").toStdString());
        m_storeFolder = stores + "/user";
        if (const char* home = std::getenv("HOME"))
            m_home = home;
        setenv("HOME", m_tmp.file("home").toLocal8Bit().constData(), 1);
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestCoreConfig>());
        m_previousCredentials = PLC_Credentials::Install(&credentials);
        PLD_Memory::SetPhysicalMemoryForTesting(std::uint64_t(2048) << 20);
        ResetSingletons();
    }
    void TearDown() override
    {
        ResetSingletons();
        PLD_Memory::SetPhysicalMemoryForTesting(std::nullopt);
        PLC_Credentials::Install(m_previousCredentials);
        UT_Config<UT_ConfigCore>::Reset();
        if (m_home)
            setenv("HOME", m_home->c_str(), 1);
        PLT_Bundle::SetResourceFolder(u"");
        PLPR_Store::SetFoldersForTesting("", "");
    }
    static void ResetSingletons()
    {
        PR_Preferences::DeleteInstance();
        PR_PrefsRend::DeleteInstance();
        PR_PrefsGUI::DeleteInstance();
    }
    // A new program run on the same stores.
    static PR_Preferences* Restart()
    {
        ResetSingletons();
        PR_Preferences* p = PR_Preferences::GetInstance();
        p->LoadAllPreferences();
        return p;
    }
    static PR_Preferences* prefs() { return PR_Preferences::GetInstance(); }
    static void SetCoreInt(UT_ConfigCore::IntConfig_t key, int value)
    {
        UT_Config<UT_ConfigCore>::_intConfigs[key] = value;
    }
    static void SetCoreFlag(UT_ConfigCore::BoolConfig_t key, bool value)
    {
        UT_Config<UT_ConfigCore>::_boolConfigs[key] = value;
    }

    QString touch(const QString& relative, const QByteArray& bytes = QByteArray())
    {
        const QString path = m_tmp.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    UT_String path(const QString& relative) const { return UT_String(m_tmp.file(relative)); }

    // A file that exists but cannot be opened for reading. The super-user
    // reads every file, so it gets a link to a write-only kernel setting.
    // False when this machine offers neither.
    bool makeUnreadable(const QString& relative)
    {
        const QString path = m_tmp.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (geteuid() != 0) {
            touch(relative, "x");
            QFile::setPermissions(path, QFileDevice::Permissions());
        } else {
            const QString writeOnly = QStringLiteral("/proc/sys/vm/drop_caches");
            if (!QFileInfo(writeOnly).isFile())
                return false;
            QFile::link(writeOnly, path);
        }
        QFile probe(path);
        return QFileInfo(path).isFile() && !probe.open(QIODevice::ReadOnly);
    }

    CvnTestTemp m_tmp;
    QTemporaryDir m_memory{QStringLiteral("/dev/shm/cvn-prefs-XXXXXX")};
    QString m_storeFolder;
    PLC_Credentials::MemoryStore credentials;

private:
    std::optional<std::string> m_home;
    PLC_Credentials::Store* m_previousCredentials = nullptr;
};
