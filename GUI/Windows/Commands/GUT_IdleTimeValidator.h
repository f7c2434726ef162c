#pragma once

// Two application-wide event filters that give permanently shown commands
// (tool-bar buttons, check boxes, shortcuts) a moment to refresh their
// state. Each refresh is one emission of validate(), scheduled with a
// zero-delay timer so it runs once the events already queued are handled,
// and never a second one while one is pending: one refresh per burst.
//
// GUT_IdleTimeValidator reacts to input and window changes; a pending
// refresh that has not run within two seconds stops blocking new ones.
// GUT_KeyPressValidator reacts to key presses and shortcuts outside text
// fields, for the commands that have a shortcut.

#include <QObject>

#include <functional>

class GUT_IdleTimeValidator : public QObject
{
    Q_OBJECT

public:
    static GUT_IdleTimeValidator* GetInstance();

    // Connects validate() to the item's slot (slot text as SLOT() writes
    // it); an item is connected at most once however often this is called.
    void ConnectItem(QObject* item, const char* slot);
    void DisconnectItem(QObject* item, const char* slot);

    bool IsPending() const { return m_pending; }
    // Milliseconds of a monotonic clock; tests install their own.
    static void SetClock(std::function<qint64()> now);

signals:
    void validate();

public slots:
    // Emits validate() (every item refreshes before this returns), then
    // clears the pending flag and restarts the clock.
    void OnValidate();

protected:
    GUT_IdleTimeValidator();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Schedule();
    static qint64 Now();

    bool m_pending = false;
    qint64 m_clockStart = 0;
};

class GUT_KeyPressValidator : public GUT_IdleTimeValidator
{
    Q_OBJECT

public:
    static GUT_KeyPressValidator* GetInstance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GUT_KeyPressValidator() = default;
};
