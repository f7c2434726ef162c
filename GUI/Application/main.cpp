#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Platform/Desktop/PLD_Memory.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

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
    PLD_Memory::KeepFreedHeap();
    // A normal run prints nothing: the start line is a diagnostic.
    qCDebug(cvnDiagnostics, "CVN STARTED ############");

    GUT_MessageHandler handler;
    UT_MsgHandlerSetter handlerSetter(&handler);
    try {
        CVNInstallProgramServices();

        // Silenced messages are remembered in the user preferences.
        PR_PreferenceAccess preferences;
        PreferenceAccessSetter preferencesSetter(&preferences);

        CVNApplication app(argc, argv);
        CVNStartApplication(app);
        return CVNEndApplication(app, app.exec());
    } catch (const std::exception& e) {
        qDebug() << e.what();
        return -1;
    } catch (...) {
        return -1;
    }
}
