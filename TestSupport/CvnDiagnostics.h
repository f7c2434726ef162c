#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <string>

// Turns the program's diagnostics (the category "cvn.diagnostics", off in a
// normal run) on while it lives, for tests that read what they say.
class CvnDiagnosticsOn
{
public:
    CvnDiagnosticsOn() { QLoggingCategory::setFilterRules(QStringLiteral("cvn.diagnostics.debug=true")); }
    ~CvnDiagnosticsOn() { QLoggingCategory::setFilterRules(QString()); }
    CvnDiagnosticsOn(const CvnDiagnosticsOn&) = delete;
    CvnDiagnosticsOn& operator=(const CvnDiagnosticsOn&) = delete;
};

// The diagnostics on, and every line Qt is given while it lives kept in
// order, each ended by a line feed.
class CvnDiagnosticsCapture
{
public:
    CvnDiagnosticsCapture()
    {
        s_text = &m_text;
        m_previous = qInstallMessageHandler(&Keep);
    }
    ~CvnDiagnosticsCapture()
    {
        qInstallMessageHandler(m_previous);
        s_text = nullptr;
    }
    CvnDiagnosticsCapture(const CvnDiagnosticsCapture&) = delete;
    CvnDiagnosticsCapture& operator=(const CvnDiagnosticsCapture&) = delete;

    const std::string& text() const { return m_text; }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& line)
    {
        if (s_text)
            *s_text += line.toStdString() + "\n";
    }

    CvnDiagnosticsOn m_diagnostics;
    std::string m_text;
    QtMessageHandler m_previous = nullptr;
    static inline std::string* s_text = nullptr;
};
