#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/DrawingTools/FontManager.h"
#include "GUI/Resources/Dialogs/PR_ProjectConversionSettingsUI.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/QUI_Localizer.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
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
        CVNInstallConfigurations();
        CVNInstallResourceServices();
        // Palette colours register their canvas objects from the first one on.
        CM_ColorCanvasObjRegisterImplementation::Install();
        UT_ConfigCore* core = UT_ConfigCore::GetInstance();
        // Widget texts and pictures are looked up through the application's
        // localiser from the first widget on.
        KLV_Localizer::Register(new QUI_Localizer);
        // Forms can place the program's own widget classes by name.
        GUT_ActionComboBox::RegisterWithFormFactory();
        CUI_FavoriteColor::RegisterWithFormFactory();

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

        // Images decode and encode through the platform's codecs.
        MMX_BitmapSystemQT::Install();
        // Text layers measure and outline their glyphs through it.
        FontManager::InstallShared();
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
