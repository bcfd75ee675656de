#pragma once
// The result window "系统提示": a text of many lines (the posting run, the
// number-gap check, the voucher list's batch post and unpost, the batch
// audit) shown modally above "确定(&O)". Every caller sets the whole text;
// nothing is appended to a text another caller left.
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTextEdit;

namespace qz::voucher {

class FrmMessage : public QDialog {
    Q_OBJECT
public:
    explicit FrmMessage(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

    QTextEdit* txt;
    QPushButton* cmdOK;
};

// Shows text in the result window, modally, and returns once the user has
// closed it. While a ResultTextHook is alive the text is recorded instead.
void showResultText(const QString& text, QWidget* parent = nullptr);

// Test hook: while alive, the result window is not shown; each text is
// recorded.
class ResultTextHook {
public:
    ResultTextHook();
    ~ResultTextHook();
    ResultTextHook(const ResultTextHook&) = delete;
    ResultTextHook& operator=(const ResultTextHook&) = delete;
    const QStringList& texts() const { return texts_; }
    void clear() { texts_.clear(); }

private:
    friend void showResultText(const QString&, QWidget*);
    QStringList texts_;
    ResultTextHook* previous_ = nullptr;
};

} // namespace qz::voucher
