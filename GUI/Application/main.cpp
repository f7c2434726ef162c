#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Resources/Dialogs/PR_ProjectConversionSettingsUI.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>
#include <QDebug>
#include <QMainWindow>

#include <cstdio>
#include <exception>

namespace {

// Keeps an access installed for a scope, putting back the one before.
class PreferenceAccessSetter
{
public:
    explicit PreferenceAccessSetter(UT_PreferenceAccess* access)
        : m_previous(UT_PreferenceAccess::Install(access))
    {}
    ~PreferenceAccessSetter() { UT_PreferenceAccess::Install(m_previous); }

private:
    UT_PreferenceAccess* m_previous;
};

} // namespace

int main(int argc, char** argv)
{
    std::fputs("CVN STARTED ############\n", stderr);

    GUT_MessageHandler handler;
    UT_MsgHandlerSetter handlerSetter(&handler);
    try {
        CVNInstallProgramServices();
        UT_ConfigCore* core = UT_ConfigCore::GetInstance();

        // Silenced messages are remembered in the user preferences.
        PR_PreferenceAccess preferences;
        PreferenceAccessSetter preferencesSetter(&preferences);

        CVNApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane Animation"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("quorvane.example"));
        QCoreApplication::setApplicationName(core->BuildProductNameTextForDisplay().ToQString());

        QApplication::setStyle(new UI_QuorvaneStyle);

        const QString plugins = CVNQtPluginFolder(QCoreApplication::applicationDirPath());
        if (!plugins.isEmpty())
            QCoreApplication::addLibraryPath(plugins);

        // Documents are signed with the installation's identity: the shipped
        // default unless a setting names another identity file.
        const UT_String identity =
            PR_Preferences::GetInstance()->LoadUserPref(UT_String("Signing"), UT_String("IdentityFile"), UT_String());
        if (!identity.empty())
            DB_FileIO::setIdentityFile(identity);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());

        CVNInstallApplicationServices();

        // Converting another product's document asks for its frame count.
        QUI_ConversionInterface::SetFramesQuestion([&app](std::uint32_t& frames) {
            PR_ProjectConversionSettingsUI question(app.GetMainWindow());
            if (question.Exec() != 1)
                return false;
            frames = std::uint32_t(question.GetNumberOfFrames());
            return true;
        });
        QUI_ConversionInterface::SetNativeExtensions(
            UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eTargetAppExtensions));

        app.ManageStartup();
        // The skin's style sheet over the program's style.
        app.ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());

        return app.exec();
    } catch (const std::exception& e) {
        qDebug() << e.what();
        return -1;
    } catch (...) {
        return -1;
    }
}
