#pragma once

// Commands for the tool-bar tests: each Tool is a named action bound to a
// receiver of its own, whose update slot reports the state the test sets,
// with a plain coloured icon.

#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QAction>
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

class ToolReceiver : public QObject
{
    Q_OBJECT

public:
    bool enable = true;
    bool check = false;
    UT_String text;
    int runs = 0;

public slots:
    void OnRun() { ++runs; }
    void OnUpdateRun(GUT_CmdUI* ui)
    {
        ui->SetEnabled(enable);
        ui->SetCheck(check, true);
        if (!text.empty())
            ui->SetText(text);
    }
};

struct Tool
{
    ToolReceiver receiver;
    std::unique_ptr<GUT_Action> action;

    Tool(const char* name, QColor color = Qt::red, bool toggle = false)
        : action(std::make_unique<GUT_Action>(QString::fromLatin1(name), QKeySequence(), nullptr, name))
    {
        action->Connect(GUT_ActionTarget(&receiver), "1OnRun()");
        action->setToggleAction(toggle);
        action->setToolTip(QStringLiteral("tip of ") + QLatin1String(name));
        action->setWhatsThis(QStringLiteral("help of ") + QLatin1String(name));
        QPixmap picture(32, 32);
        picture.fill(color);
        action->GetQAction()->setIcon(QIcon(picture));
    }
    GUT_Action* operator->() const { return action.get(); }
    GUT_Action* get() const { return action.get(); }
};

// `n` tools named "<prefix>0", "<prefix>1", ...
inline std::vector<std::unique_ptr<Tool>> MakeTools(int n, const char* prefix = "tool")
{
    static const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    std::vector<std::unique_ptr<Tool>> tools;
    for (int i = 0; i < n; ++i) {
        const std::string name = prefix + std::to_string(i);
        tools.push_back(std::make_unique<Tool>(name.c_str(), colors[i % 6]));
    }
    return tools;
}
