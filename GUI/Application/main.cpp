#include "GUI/Application/CVNStartup.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/DrawingTools/FontManager.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "GUI/Windows/QUI_Localizer.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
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
        CVNInstallConfigurations();
        CVNInstallResourceServices();
        // Palette colours register their canvas objects from the first one on.
        CM_ColorCanvasObjRegisterImplementation::Install();
        UT_ConfigCore* core = UT_ConfigCore::GetInstance();
        // Widget texts and pictures are looked up through the application's
        // localiser from the first widget on.
        KLV_Localizer::Register(new QUI_Localizer);
        // Forms can place the program's own widget classes by name.
        UI_WidgetFactory::AddWidgetFactory();
        GUT_ActionComboBox::RegisterWithFormFactory();
        CUI_FavoriteColor::RegisterWithFormFactory();

        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane Animation"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("quorvane.example"));
        QCoreApplication::setApplicationName(core->BuildProductNameTextForDisplay().ToQString());

        const QString plugins = CVNQtPluginFolder(QCoreApplication::applicationDirPath());
        if (!plugins.isEmpty())
            QCoreApplication::addLibraryPath(plugins);

        // Silenced messages are remembered in the user preferences.
        PR_PreferenceAccess preferences;
        PreferenceAccessSetter preferencesSetter(&preferences);
        // The preferences load once here (after the configurations, whose
        // defaults they capture) and are stored once when the program ends.
        PR_Preferences::GetInstance()->LoadAllPreferences();
        PR_PrefsRend::GetInstance()->LoadAllPreferences();
        PR_PrefsGUI::GetInstance()->LoadAllPreferences();
        PR_PrefsGUI::GetInstance()->LoadThemeSettings();

        // The program's own style, with the current skin's style sheet over it.
        QApplication::setStyle(new UI_QuorvaneStyle);
        CVNApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());

        // Documents are signed with the installation's identity: the shipped
        // default unless a setting names another identity file.
        const UT_String identity =
            PR_Preferences::GetInstance()->LoadUserPref(UT_String("Signing"), UT_String("IdentityFile"), UT_String());
        if (!identity.empty())
            DB_FileIO::setIdentityFile(identity);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());

        // Images decode and encode through the platform's codecs.
        MMX_BitmapSystemQT::Install();
        // Text layers measure and outline their glyphs through it.
        FontManager::InstallShared();
        CVNSetUpCaches(PR_Preferences::GetInstance()->GetMaximumBitmapMemory());

        QMainWindow window;
        window.setWindowTitle(core->BuildProductNameTextForDisplay().ToQString());
        window.setCentralWidget(new QLabel(core->BuildProductNameText().ToQString()));
        window.resize(1024, 700);
        GUT_MessageHandler::SetMainWindow(&window);
        window.show();

        const int result = app.exec();
        GUT_MessageHandler::SetMainWindow(nullptr);
        PR_Preferences::GetInstance()->StoreAllPreferences();
        PR_PrefsRend::GetInstance()->StoreAllPreferences();
        PR_PrefsGUI::GetInstance()->StoreAllPreferences();
        return result;
    } catch (const std::exception& e) {
        qDebug() << e.what();
        return -1;
    } catch (...) {
        return -1;
    }
}
