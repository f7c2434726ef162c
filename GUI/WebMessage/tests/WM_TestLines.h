#pragma once

// Collects the web-message classes' report lines while it lives.

#include "GUI/WebMessage/WM_Diagnostics.h"

#include <QStringList>

class WM_TestLines
{
public:
    WM_TestLines()
    {
        WM_SetLineSinkForTesting([this](const QString& line) { lines << line; });
    }
    ~WM_TestLines() { WM_SetLineSinkForTesting({}); }
    WM_TestLines(const WM_TestLines&) = delete;
    WM_TestLines& operator=(const WM_TestLines&) = delete;

    bool has(const QString& text) const { return lines.contains(text); }
    int asserts() const { return lines.filter(QStringLiteral("WM_ASSERT: ")).size(); }

    QStringList lines;
};
