/*
 * Turns a signal into an event-loop callback: the handler writes one byte to a socket pair, and a
 * notifier on the other end reads it and calls onQuit.
 */
#include "Platform/Desktop/PLD_QuitSignal.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
QPointer<QSocketNotifier> s_notifier;

void OnSignal(int)
{
    // Only async-signal-safe calls here: the event loop reads the byte.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[0], &byte, 1);
}

} // namespace

void PLD_QuitSignal::Install(QObject* context, std::function<void()> onQuit)
{
    // The pair is made once and reused by later installations. If it cannot be made, the signals
    // keep their previous handling.
    if (s_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
        return;
    // Null when an earlier context has already taken its notifier with it.
    delete s_notifier.data();
    auto* notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, context);
    s_notifier = notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onQuit = std::move(onQuit)] {
        char byte = 0;
        if (::read(s_pipe[1], &byte, 1) == 1 && onQuit)
            onQuit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume where they can.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
