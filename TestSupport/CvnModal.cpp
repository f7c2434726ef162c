#include "TestSupport/CvnModal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

// Answerers still waiting. A test that ends before its modal came must not
// leave one behind: it would act, with the test's own objects long gone, on
// a modal of the next test.
std::vector<QPointer<QTimer>>& Pending()
{
    static std::vector<QPointer<QTimer>> pending;
    return pending;
}

// Polls `find` every `intervalMs` until it gives a visible widget or five
// seconds have gone, then hands that widget (if any) to `act`, once.
void Watch(int intervalMs, std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QElapsedTimer clock;
    clock.start();
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, find = std::move(find), act = std::move(act)] {
        QWidget* widget = find();
        const bool found = widget && widget->isVisible();
        if (!found && clock.elapsed() <= 5000)
            return;
        timer->stop();
        timer->deleteLater();
        if (found)
            act(widget);
    });
    auto& pending = Pending();
    std::erase_if(pending, [](const QPointer<QTimer>& p) { return p.isNull() || !p->isActive(); });
    pending.emplace_back(timer);
    timer->start();
}

} // namespace

void CvnAnswerNextModal(std::function<void(QWidget* modal)> act)
{
    Watch(1, [] { return QApplication::activeModalWidget(); }, std::move(act));
}

void CvnAnswerNextModalOf(const char* classOrName, std::function<void(QWidget* modal)> act)
{
    const QByteArray wanted(classOrName);
    Watch(
        1,
        [wanted]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && (modal->inherits(wanted.constData()) || modal->objectName() == QLatin1String(wanted)))
                return modal;
            return nullptr;
        },
        std::move(act));
}

void CvnAnswerNextPopup(std::function<void(QWidget* popup)> act)
{
    Watch(0, [] { return QApplication::activePopupWidget(); }, std::move(act));
}

void CvnDropPendingAnswers()
{
    for (const QPointer<QTimer>& timer : std::exchange(Pending(), {}))
        delete timer.data();
}
