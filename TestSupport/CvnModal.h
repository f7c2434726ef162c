#pragma once

// Answers the next modal widget (a dialog's exec, a message box) from the
// event loop: once a visible modal widget of the type asked for is up,
// `act` runs on it. Polls every millisecond; gives up after five seconds.

#include <QWidget>

#include <functional>

void CvnAnswerNextModal(std::function<void(QWidget* modal)> act);

// The same for the next modal of a class (or object name), passing over the
// others that come up first (a progress dialog before the dialog it leads
// to, say).
void CvnAnswerNextModalOf(const char* classOrName, std::function<void(QWidget* modal)> act);

// The same for the next pop-up menu (a context menu's exec), which is not
// modal: `act` runs on QApplication::activePopupWidget() once one is up;
// it chooses an entry or closes the menu.
void CvnAnswerNextPopup(std::function<void(QWidget* popup)> act);

// Forgets the answerers still waiting; the test main calls it when each test
// ends, so that none outlives the test that made it.
void CvnDropPendingAnswers();
