/*
 * Swaps in a Qt message handler to catch what the cvnDiagnostics category writes, and checks that
 * debug lines come through only while a CvnDiagnosticsOn object lives, whereas warnings come
 * through either way.
 */
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "TestSupport/CvnDiagnostics.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList* g_lines = nullptr;

void Keep(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (g_lines)
        g_lines->append(text);
}

// The lines one diagnostic of each level leaves.
QStringList Written()
{
    QStringList lines;
    g_lines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(Keep);
    qCDebug(cvnDiagnostics, "a step");
    qCWarning(cvnDiagnostics, "a fault");
    qInstallMessageHandler(previous);
    // Keep must not find this pointer after the return, as it points to a local.
    g_lines = nullptr;
    return lines;
}

} // namespace

TEST(UT_Diagnostics, debug_lines_are_off_unless_asked_for_and_warnings_stay_on)
{
    EXPECT_EQ(Written(), QStringList{"a fault"});
    {
        CvnDiagnosticsOn diagnostics;
        EXPECT_EQ(Written(), (QStringList{"a step", "a fault"}));
    }
    EXPECT_EQ(Written(), QStringList{"a fault"});
}
