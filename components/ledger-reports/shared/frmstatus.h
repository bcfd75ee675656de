#pragma once
// The status window of long report runs "frmstatus": a borderless window
// without title bar, centred on the screen and not in the taskbar, with a
// busy indicator on the left and the label Label1, which a run sets to its
// progress text. It exists once per process; a run shows it modeless and
// closes it when it ends, also when it fails.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace qz::ledger {

class FrmStatus : public QWidget {
    Q_OBJECT
public:
    explicit FrmStatus(QWidget* parent = nullptr);
    QProgressBar* Animation1;
    QLabel* Label1;
};

// The loaded status window, or nullptr.
FrmStatus* statusWindow();

// The status window for the length of a run: shown modeless (pending window
// messages run once) when the object is made, unloaded when it goes. The
// progress text is set at most every 100 ms, and pending window messages run
// at those moments, so a run of many records stays responsive without paying
// for it on every record.
class StatusRun {
public:
    StatusRun();
    ~StatusRun();
    StatusRun(const StatusRun&) = delete;
    StatusRun& operator=(const StatusRun&) = delete;

    // True when the text should be refreshed now (100 ms since the last).
    bool due() const;
    // Sets the text and lets pending window messages run.
    void show(const QString& text);
    // The text shown last.
    QString text() const;

private:
    QPointer<FrmStatus> window_;
    QElapsedTimer since_;
    bool shownOnce_ = false;
};

} // namespace qz::ledger
