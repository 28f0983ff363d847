// Driving a modal window from a test: exec() blocks, so the step waits for
// the window on a timer.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `paso` on the next modal window shown that is not `distintaDe`.
inline void AlAbrirse(std::function<void(QWidget*)> paso, QWidget* distintaDe = nullptr) {
    auto* reloj = new QTimer;
    reloj->setInterval(20);
    QObject::connect(reloj, &QTimer::timeout, [reloj, paso, distintaDe] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == distintaDe)
            return;
        reloj->stop();
        reloj->deleteLater();
        paso(w);
    });
    reloj->start();
}
