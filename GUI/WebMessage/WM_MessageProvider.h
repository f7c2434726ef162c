#pragma once

// WM_MessageProvider: the messages of the maker's server, one per context
// (2: shown when the program quits). This build asks no server: a context is
// supported once a message has been given for it, and showing it runs the
// modal message dialog.

#include <QString>

#include <map>

class QWidget;
class WM_AppContext;

class WM_MessageProvider
{
public:
    enum { eQuitContext = 2 };

    // Starts the provider for the application; `show` false keeps every
    // context unsupported.
    static void init(WM_AppContext* context, bool show);
    // Stores nothing in this build, then forgets the messages and the context.
    static void close();
    static WM_AppContext* context();

    static void setMessage(int context, const QString& html);
    static bool isSupportedContext(int context);
    static QString message(int context);

private:
    static inline WM_AppContext* s_context = nullptr;
    static inline bool s_show = false;
    static inline std::map<int, QString> s_messages;
};

// The modal dialog that shows the message of one context.
class WM_WebMessageDlg
{
public:
    // Returns when the user has closed the dialog.
    static void Show(int context, QWidget* parent);
};
