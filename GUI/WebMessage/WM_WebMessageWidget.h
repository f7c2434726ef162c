#pragma once

// WM_WebMessageWidget: a context's web message as its picture, at its own
// size, with its link areas: over one the pointer becomes a hand, the
// area's text its tool tip and the link the status-bar text; a click opens
// the link in the browser. WM_WebMessageDlg: the message in a frameless
// modal dialog with a Close button over the picture (the quit message).

#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/WebMessage/WM_WebMessage.h"

#include <QDialog>
#include <QLabel>

class QToolButton;

class WM_WebMessageWidget : public QLabel, public WM_MsgListener
{
    Q_OBJECT

public:
    WM_WebMessageWidget(const int& contextId, QWidget* parent, const char* name);
    ~WM_WebMessageWidget() override;

    // Takes a copy of the message, shown from the event loop.
    virtual void OnMessageReady(WM_WebMessage* message) override;
    const WM_WebMessage& shownMessage() const { return m_shown; }

public slots:
    virtual void UpdateForNewMessage();

signals:
    void resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SendStatusTip(const QString& text);

    WM_WebMessage m_shown;
    WM_WebMessage m_next;
};

class WM_WebMessageDlg : public QDialog
{
    Q_OBJECT

public:
    WM_WebMessageDlg(const int& contextId, QWidget* parent, const char* name);

    WM_WebMessageWidget* messageWidget() const { return m_message; }
    QToolButton* closeButton() const { return m_close; }

protected slots:
    void updatePos();
    virtual void polish();

protected:
    void showEvent(QShowEvent* event) override;

private:
    WM_WebMessageWidget* m_message;
    QToolButton* m_close;
};
