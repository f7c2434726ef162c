#pragma once

// The application object of the shell tests: the product's, started once
// for the whole run over the shipped resources, with private preference
// stores and XDG folders, and start-up behaviour 5 (nothing opened). It
// records the slots it posts and the end of the event loop instead of
// ending it.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Documents/CVNDocument.h"

#include <QAction>
#include <QByteArray>
#include <QList>

// A project document that counts its destructions.
class CountingDocument : public CVNDocument
{
public:
    explicit CountingDocument(QObject* parent)
        : CVNDocument(parent)
    {}
    ~CountingDocument() override { ++destroyed; }
    static inline int destroyed = 0;
};

// No Q_OBJECT: it adds no slots, so posted slots are looked up as the
// product's.
class ShellTestApplication : public CVNApplication
{
public:
    using CVNApplication::CVNApplication;

    static ShellTestApplication* Get() { return static_cast<ShellTestApplication*>(Instance()); }

    void PostSlot(const char* signature, int delayMs = 0) override
    {
        posted << QByteArray(signature);
        CVNApplication::PostSlot(signature, delayMs);
    }
    void QuitEventLoop() override { ++quits; }
    CVNDocument* CreateDocument(QObject* parent) override { return new CountingDocument(parent); }

    // As before the first menu build of a process.
    void ForgetApplicationEntries()
    {
        m_applicationEntriesMade = false;
        m_preferencesEntry = m_aboutEntry = nullptr;
        delete m_quitEntry;
        m_quitEntry = nullptr;
    }
    bool ApplicationEntriesMade() const { return m_applicationEntriesMade; }
    void SetWorkingDocument(CVNDocument* document) { m_workingDoc = document; }
    void ResetQuit()
    {
        m_quitting = false;
        m_closing = false;
        quits = 0;
    }

    QList<QByteArray> posted;
    QList<QByteArray> postedAtStartup;
    int quits = 0;
};
