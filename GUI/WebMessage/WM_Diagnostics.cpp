#include "GUI/WebMessage/WM_Diagnostics.h"

#include <cstdio>

namespace {

std::function<void(const QString&)>& Sink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

} // namespace

void WM_PrintLine(const QString& line)
{
    if (Sink()) {
        Sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void WM_AssertFailed(const char* condition, const char* source, int line)
{
    WM_PrintLine(QStringLiteral("WM_ASSERT: \"%1\" in %2 (%3)")
                     .arg(QString::fromUtf8(condition), QString::fromUtf8(source), QString::number(line)));
}

void WM_SetLineSinkForTesting(std::function<void(const QString&)> sink)
{
    Sink() = std::move(sink);
}
