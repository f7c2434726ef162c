#pragma once

// Helpers of the widget framework's tests: animated GIFs written by hand
// (Qt writes none), pictures, descriptions parsed from text, a localiser
// that serves a temporary folder, and a fixture that resets the framework's
// process-wide state between tests.

#include "GUI/Widgets/KLV_Localizer.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnTestTemp.h"

#include <QColor>
#include <QDomDocument>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

// Writes a GIF of one frame per colour (each frame filled with its colour),
// `delay` hundredths of a second apart; `loop` adds the looping extension.
void WriteGif(const QString& path, const std::vector<QColor>& frames, int width, int height, bool loop, int delay = 2);
// Five frames: red, green, blue, yellow, magenta.
void WriteFiveFrameGif(const QString& path, int width = 8, int height = 8);
void WritePng(const QString& path, const QColor& color, int width, int height);

// The first element of a description given as XML text.
QDomElement Description(QDomDocument& document, const QString& xml);

// Resource names resolve into a folder; texts and help keys through tables
// (a missing key comes back unchanged). Counts its resource look-ups.
class TestLocalizer : public KLV_Localizer
{
public:
    explicit TestLocalizer(const QString& folder)
        : m_folder(folder)
    {}
    QString GetString(const QString& key) const override { return strings.value(key, key); }
    QString GetResourcePath(const QString& name) const override;
    QString GetHelpString(const QString& key) const override { return help.value(key, key); }

    QMap<QString, QString> strings;
    QMap<QString, QString> help;
    mutable int resourceLookups = 0;

private:
    QString m_folder;
};

// Collects the debug output written while it exists.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    const QStringList& lines() const;
    bool contains(const QString& text) const;

private:
    CvnDiagnosticsOn m_diagnostics;
};

// Every test starts with no builders, styles or actions and a test localiser
// over its own temporary folder.
class WidgetsTest : public ::testing::Test
{
protected:
    WidgetsTest();
    ~WidgetsTest() override;

    QString file(const QString& name) const { return temp.file(name); }
    void writeText(const QString& name, const QByteArray& text) const;

    CvnTestTemp temp;
    TestLocalizer* localizer;
};
