#pragma once
// The frame of the windows that start a run (posting, batch audit, period
// close): a fixed dialog with one tab page above its command buttons. While
// a run is under way the commands are disabled and the window does not
// close, so that no second run starts and nothing closes under the first.
#include <QDialog>
#include <initializer_list>

class QPushButton;

namespace qz::voucher {

class RunWindow : public QDialog {
    Q_OBJECT
public:
    RunWindow(const QString& caption, const QString& tabCaption, QWidget* parent = nullptr);

    // The tab page the window lays its options on.
    QWidget* page() const { return page_; }
    bool running() const { return running_; }

protected:
    // Puts the buttons in a row below the tab page; they are the commands
    // disabled during a run.
    void addButtons(std::initializer_list<QPushButton*> buttons);
    // Starts or ends a run.
    void setRunning(bool running);
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QWidget* page_;
    QList<QPushButton*> buttons_;
    bool running_ = false;
};

} // namespace qz::voucher
