#pragma once

// Receivers for the routing tests: a command slot OnRun() with its update
// slot, a slot that needs an argument, and a widget that hands commands to a
// delegate the way the canvas widgets hand them to their view.

#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QObject>
#include <QWidget>

struct CommandState
{
    bool enable = true;
    bool check = false;
    bool showInMenu = true;
    UT_String text;
    int runs = 0;
    int updates = 0;

    void Fill(GUT_CmdUI* ui)
    {
        ++updates;
        ui->SetEnabled(enable);
        ui->SetCheck(check, showInMenu);
        if (!text.empty())
            ui->SetText(text);
    }
};

class Receiver : public QObject
{
    Q_OBJECT

public:
    explicit Receiver(const char* name = "", QObject* parent = nullptr);
    CommandState state;

public slots:
    void OnRun() { ++state.runs; }
    void OnUpdateRun(GUT_CmdUI* ui) { state.Fill(ui); }
    void Takes(int) {}
};

// Has the command slot but not its update slot.
class BareReceiver : public QObject
{
    Q_OBJECT

public:
    int runs = 0;

public slots:
    void OnRun() { ++runs; }
};

class ReceiverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ReceiverWidget(QWidget* parent = nullptr, const char* name = "");
    CommandState state;

public slots:
    void OnRun() { ++state.runs; }
    void OnUpdateRun(GUT_CmdUI* ui) { state.Fill(ui); }
};

// Writes `delegate` (possibly null) when asked; counts the questions.
class DelegatingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DelegatingWidget(QWidget* parent = nullptr)
        : QWidget(parent)
    {}
    QObject* delegate = nullptr;
    int asked = 0;

public slots:
    void GetDelegate(QObject** out)
    {
        ++asked;
        *out = delegate;
    }
};
