#include "Platform/Desktop/PLD_Opener.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <utility>

namespace {
PLD_Opener::Handler& CurrentHandler()
{
    static PLD_Opener::Handler handler;
    return handler;
}
} // namespace

namespace PLD_Opener {

bool IsOpenable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    // A launcher file starts what it names, executable or not.
    return file.isFile() && !file.isExecutable() && file.suffix().toLower() != QLatin1String("desktop");
}

bool Open(const QUrl& url)
{
    if (!IsOpenable(url))
        return false;
    if (const Handler& handler = CurrentHandler())
        return handler(url);
    return QDesktopServices::openUrl(url);
}

Handler SetHandlerForTesting(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace PLD_Opener
