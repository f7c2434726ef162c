#pragma once

// WM_MessageProvider: the one source of web messages. It reads the
// configuration, asks the message server (at most once a refresh period,
// and only when the application allows it), keeps the messages each context
// received, saves them at close and loads them again at the next start. A
// context shows the message of the greatest id it received, or its default
// message from the resources until there is one.

#include "GUI/WebMessage/WM_Error.h"
#include "GUI/WebMessage/WM_MessageLoader.h"

#include <QDateTime>
#include <QObject>
#include <QRecursiveMutex>

#include <list>
#include <map>

class QWidget;
class WM_AppContext;
class WM_Config;
class WM_MsgListener;
class WM_WebMessage;

class WM_MessageProvider : public QObject
{
    Q_OBJECT

public:
    enum { eStartContext = 1, eQuitContext = 2 };

    // Starts the provider for the application, loads the saved messages and,
    // with `refresh`, asks the server when the refresh period has run out.
    static void init(WM_AppContext* context, bool refresh);
    // Saves the messages, then forgets the provider, its configuration and
    // the application.
    static void close();
    static bool isSupportedContext(int contextId);
    static WM_MessageProvider* instance();
    static WM_AppContext* appContext();
    // The same, without the check: whether the application is the one.
    static WM_AppContext* context() { return _appContext; }
    static WM_Config* config();
    // The message resource's absolute path (the sub folder first), or empty.
    static QString getResourceFilePath(const QString& fileName);

    bool getCurrentMessage(int contextId, WM_WebMessage& message);
    void registerListener(int contextId, WM_MsgListener* listener);
    void unregisterListener(WM_MsgListener* listener);

    void updateRegistredMessage();
    void loadSavedMessages();
    void storeSavedMessages() const;
    WM_WebMessage loadDefaultMessage(int contextId) const;
    void clearLoadedMessages();
    void cleanupLoadedMessages();

    const QDateTime& lastUpdate() const { return m_lastUpdate; }

protected slots:
    void onMessageDataReady(int reqID);
    void onMessageImageReady(int reqID);
    void onError(WM_Error err);

private:
    WM_MessageProvider();
    ~WM_MessageProvider() override;

    // The folder of the saved messages, inside the persistent folder.
    static QString SavedFolder();
    // The pending table: a request's context and message, owned while waiting.
    void AddPending(int reqID, int contextId, WM_WebMessage* message);
    std::pair<int, WM_WebMessage*> TakePending(int reqID);

    std::map<int, std::list<WM_MsgListener*>> m_listeners;
    std::map<int, std::list<WM_WebMessage*>> m_loaded;
    std::map<int, std::pair<int, WM_WebMessage*>> _pendingMessage;
    WM_MessageLoader m_loader;
    bool m_closing = false;
    QDateTime m_lastUpdate;
    // The messages or the time of the last update differ from what the
    // saved folder holds: only then is it written again.
    mutable bool m_savedDiffer = false;
    mutable QRecursiveMutex m_loadedMutex;
    QRecursiveMutex m_listenersMutex;
    QRecursiveMutex m_pendingMutex;

    static inline WM_MessageProvider* _instance = nullptr;
    static inline WM_AppContext* _appContext = nullptr;
    static inline WM_Config* _config = nullptr;
};
