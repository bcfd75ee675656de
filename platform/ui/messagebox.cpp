/*
 * Puts a question to the user in a modal QMessageBox, or, while a MessageHook is alive, passes the
 * message to that hook and returns its reply without building a widget. Live hooks form a stack
 * through g_hook and previous_: the constructor puts a hook on top and the destructor puts back
 * the one below, so hooks must be destroyed in reverse order of creation. Without a hook,
 * messageOwner picks the window to sit over and the button pressed is mapped to an Answer.
 */
#include "platform/ui/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>

namespace qz::ui {

namespace {
MessageHook* g_hook = nullptr;
}

MessageHook::MessageHook() : previous_(g_hook)
{
    g_hook = this;
}

MessageHook::~MessageHook()
{
    g_hook = previous_;
}

QStringList MessageHook::texts() const
{
    QStringList out;
    for (const auto& m : messages_)
        out << m.text;
    return out;
}

Answer MessageHook::answer(const RecordedMessage& m)
{
    // Recorded before the callback runs, so the callback finds the message in messages(). The
    // answer is picked after it, so a callback can still script the reply to the message it is
    // handling.
    messages_.append(m);
    if (callback_)
        callback_(m);
    if (!answers_.empty()) {
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // With nothing scripted the agreeing button is taken, also where the box offers Cancel:
    // OkCancel gives Ok, YesNoCancel gives Yes. A test that needs No or Cancel has to script it.
    switch (m.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    default:
        return Answer::Yes;
    }
}

namespace {

bool shown(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized();
}

} // namespace

QWidget* messageOwner(QWidget* parent)
{
    // A window asks before it is shown (checks while loading) or after it
    // hid itself: the box goes over the window it belongs to.
    for (QWidget* w = parent ? parent->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (shown(w))
            return w;
    if (QWidget* w = QApplication::activeModalWidget(); shown(w))
        return w;
    if (QWidget* w = QApplication::activeWindow(); shown(w))
        return w;
    // No window has the focus (a desktop without a window manager): the
    // program's main window, else any shown window.
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Tooltips and popups close by themselves, so they make no lasting owner for a modal box.
        if (!shown(w) || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (qobject_cast<QMainWindow*>(w))
            return w;
        if (!any)
            any = w;
    }
    return any;
}

Answer msgBox(QWidget* parent, const QString& title, Icon icon, const QString& text, Buttons buttons)
{
    if (g_hook)
        return g_hook->answer(RecordedMessage{title, icon, text, buttons});

    // Shown over its owner: Qt centres a dialog on its parent window, and a
    // dialog without one in the middle of the screen.
    QMessageBox box(messageOwner(parent));
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // button() finds a button once setStandardButtons has created it, so the label is set
        // afterwards. Here and below the labels are set by hand and do not depend on a loaded Qt
        // translation.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        break;
    }
    // Esc or the close button counts as Cancel where the box has one; a box with Ok alone returns
    // Ok, through the default branch.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
    }
}

} // namespace qz::ui
