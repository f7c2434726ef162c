/*
 * SceneFixture replaces process-wide state for the length of a test: the installed preference
 * access, the store's folders and CAnimationSetObj::s_pAS. It then builds the project from kScene
 * and points the shared cell iterator at its scene. TearDown takes this apart so that users of the
 * project let go before it is destroyed, and a derived fixture must do the same with its own
 * objects before calling the base. Keys turns a curve into text for one-line comparison, while
 * Mouse, Drag and Shown work on any widget through Qt's event and grab calls.
 */
#pragma once

// The in-memory scene of the function-editor tests, a preference store of
// each test's own, and pointer helpers for the curve view.

#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace fe_tests {

// Rotation keys at 0, 10 and 20 (spline keys, with handles), a peg that
// scales proportionally, an element level under a peg.
inline const char* kScene = "scene Main\n"
                            "peg Spin: rot 0=0 10=30 20=0\n"
                            "peg Even: sns 0=1 5=2\n"
                            "vector Arm < Spin: A A A | rot 0=5 4=15\n";

// The service layer's preferences, kept in memory.
class MemoryPreferences : public UT_PreferenceAccess
{
public:
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        // A missing entry gives the default without being stored. Section and key are joined by a
        // slash, so section "a/b" with key "c" would share an entry with section "a" and key
        // "b/c".
        auto it = values.find(section.ToQString() + "/" + key.ToQString());
        return it == values.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        values[section.ToQString() + "/" + key.ToQString()] = value;
    }
    void DeleteUserPref(const UT_String&) override {}

    std::map<QString, int> values;
};

class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Install hands back the access that was in force. It is kept because the replacement is a
        // member of this fixture and must be uninstalled before it is destroyed.
        previousAccess = UT_PreferenceAccess::Install(&access);
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        PR_Preferences::DeleteInstance();
        project = SceneTests::BuildProject(kScene);
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        Cells().Initialize(scene, scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // The iterator is a singleton that outlives the test, so it drops the scene before the
        // project goes.
        Cells().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        project.reset();
        PR_Preferences::DeleteInstance();
        PLPR_Store::SetFoldersForTesting("", "");
        UT_PreferenceAccess::Install(previousAccess);
    }

    static AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const std::string& name) { return SceneTests::LevelNamed(*scene, name); }
    AS_PegLevelBase* Peg(const std::string& name)
    {
        // Gives null for a level that is not a peg, so a caller that dereferences the result must
        // name a peg.
        return dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, name));
    }

    MemoryPreferences access;
    UT_PreferenceAccess* previousAccess = nullptr;
    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    // Borrowed from project, and valid only while that lives.
    CDopeSheetObj* scene = nullptr;
};

// "frame=value" of every key, rounded to whole numbers.
inline std::string Keys(const CFunctionBase* function)
{
    // A null function gives an empty string, as does one without points. The rotation of Spin
    // reads "0=0 10=30 20=0", and halves round away from zero, so 2.5 becomes 3.
    std::string text;
    if (function)
        for (auto const& point : function->GetPointList())
            text += (text.empty() ? "" : " ") + std::to_string(int(std::lround(point->GetFrame()))) + "="
                    + std::to_string(int(std::lround(point->GetValue())));
    return text;
}

inline void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports no button as the cause of a move; the held ones travel in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void Drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 4)
{
    Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    // Multiplying before dividing lands the last move exactly on the target. Ten pixels in four
    // steps give offsets 3, 5, 8 and 10, since QPoint rounds.
    for (int i = 1; i <= steps; ++i)
        Mouse(widget, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton, modifiers);
    Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
}

inline QImage Shown(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace fe_tests
