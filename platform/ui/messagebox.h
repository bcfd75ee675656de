#pragma once
// Every message box of the suite goes through msgBox(): the caption is the
// program's or component's title, the icon and buttons as the caller asks.
// Tests install a hook that records each message and answers from a script.
#include <QMessageBox>
#include <QString>
#include <QVector>
#include <deque>
#include <functional>

class QWidget;

namespace qz::ui {

enum class Icon { None, Information, Warning, Critical, Question };

enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

enum class Answer { Ok, Yes, No, Cancel };

// The box is shown over messageOwner(parent), centred on that window.
Answer msgBox(QWidget* parent, const QString& title, Icon icon, const QString& text, Buttons buttons = Buttons::Ok);

// The window a message box of `parent` appears over: the nearest shown window
// among parent's own window and the windows it belongs to; without one (no
// parent, or windows not shown yet) the active modal window, the active
// window, or else the program's shown main window. Null when no window of the
// program is shown: the box then appears in the middle of the screen.
QWidget* messageOwner(QWidget* parent);

inline void info(QWidget* p, const QString& title, const QString& text) { msgBox(p, title, Icon::Information, text); }
inline void warn(QWidget* p, const QString& title, const QString& text) { msgBox(p, title, Icon::Warning, text); }
inline void critical(QWidget* p, const QString& title, const QString& text) { msgBox(p, title, Icon::Critical, text); }
// A Yes/No question; true for Yes.
inline bool ask(QWidget* p, const QString& title, const QString& text)
{
    return msgBox(p, title, Icon::Question, text, Buttons::YesNo) == Answer::Yes;
}

struct RecordedMessage {
    QString title;
    Icon icon;
    QString text;
    Buttons buttons;
};

// Test hook: while alive, no box is shown; every message is recorded and
// answered with the next scripted answer (or the default answer: Ok, or Yes
// for questions when nothing is scripted).
class MessageHook {
public:
    MessageHook();
    ~MessageHook();
    MessageHook(const MessageHook&) = delete;
    MessageHook& operator=(const MessageHook&) = delete;

    void script(Answer a) { answers_.push_back(a); }
    // Called for each message, after it is recorded (e.g. to act while a
    // modal routine waits for the answer).
    void onMessage(std::function<void(const RecordedMessage&)> f) { callback_ = std::move(f); }

    const QVector<RecordedMessage>& messages() const { return messages_; }
    QStringList texts() const;
    QString lastText() const { return messages_.isEmpty() ? QString() : messages_.back().text; }
    const RecordedMessage* last() const { return messages_.isEmpty() ? nullptr : &messages_.back(); }
    void clear() { messages_.clear(); answers_.clear(); }

private:
    friend Answer msgBox(QWidget*, const QString&, Icon, const QString&, Buttons);
    Answer answer(const RecordedMessage& m);
    QVector<RecordedMessage> messages_;
    std::deque<Answer> answers_;
    std::function<void(const RecordedMessage&)> callback_;
    MessageHook* previous_ = nullptr;
};

} // namespace qz::ui
