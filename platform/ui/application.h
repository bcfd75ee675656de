#pragma once
// The programs' application object. Besides QApplication's work it is the
// last line against an arithmetic exception (a figure beyond what an
// amount, a total or a rate can hold) thrown by a window's event handler:
// such an exception never reaches the event loop, which would end the
// program. The handler's work stops where the exception was raised, and the
// user is told in a message box (title: messageTitle(), critical icon) that
// the operation was not completed; the program and its windows go on.
// Routines catch what they can foresee where the figures are made; this is
// for what slipped past them.
#include <QApplication>
#include <QString>

namespace qz::ui {

// The text shown when an arithmetic exception stopped an operation.
inline const QString kArithmeticStopped = QStringLiteral("数值超出允许的范围,本次操作没有完成!");

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The caption of the guard's message box (default: the application name).
    void setMessageTitle(const QString& title) { title_ = title; }
    QString messageTitle() const;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(QEvent* event, const char* what);

    QString title_;
    bool reporting_ = false;
};

} // namespace qz::ui
