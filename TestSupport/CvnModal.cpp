#include "TestSupport/CvnModal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

void CvnAnswerNextModal(std::function<void(QWidget* modal)> act)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool expired = clock->elapsed() > 5000;
        if ((!modal || !modal->isVisible()) && !expired)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (modal && modal->isVisible())
            act(modal);
    });
    timer->start();
}

void CvnAnswerNextModalOf(const char* classOrName, std::function<void(QWidget* modal)> act)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(1);
    const QByteArray wanted(classOrName);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, wanted] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal->isVisible()
                           && (modal->inherits(wanted.constData()) || modal->objectName() == QLatin1String(wanted));
        if (!found && clock->elapsed() <= 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (found)
            act(modal);
    });
    timer->start();
}

void CvnAnswerNextPopup(std::function<void(QWidget* popup)> act)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        QWidget* popup = QApplication::activePopupWidget();
        const bool expired = clock->elapsed() > 5000;
        if ((!popup || !popup->isVisible()) && !expired)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (popup && popup->isVisible())
            act(popup);
    });
    timer->start();
}
