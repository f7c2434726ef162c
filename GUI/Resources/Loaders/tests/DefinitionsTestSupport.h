#pragma once

// A resources folder of the test's own, into which a test writes the
// definition file it reads; the GUI configuration starts without entries.

#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

class DefinitionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(temp.file("Resources"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        UT_Config<GUT_ConfigGUI>::Reset();
    }
    void TearDown() override
    {
        UT_Config<GUT_ConfigGUI>::Reset();
        PLT_Bundle::SetResourceFolder(u"");
    }

    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(temp.file("Resources/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The message with "{file}" standing for the path of the resource `name`.
    std::string Expected(const std::string& message, const QString& name) const
    {
        std::string text = message;
        const std::size_t at = text.find("{file}");
        if (at != std::string::npos)
            text.replace(at, 6, temp.file("Resources/" + name).toStdString());
        return text;
    }
    // The message of the runtime_error `run` raises; empty when none.
    static std::string ErrorOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    CvnTestTemp temp;
    QObject parent;
    UI_Accelerators table;
};
