#pragma once
// The filter window of the ledger reports: periods, an account code range
// with the account picker, an account level range and a currency, on one tab
// "条件", with "确定(&Q)" and "取消(&E)"; each report adds its own options
// (the general ledger six check boxes, the detail ledger a date mode and
// accounting items).
//
// The pattern every such window keeps:
// - Set-up when the window loads (initFilter): the finance calendar bounds
//   the year and period boxes and gives their values, the deepest account
//   level bounds the level boxes, the currencies fill the list, "综合本位币"
//   (id 0) after them (a report may add rows before or after it), the
//   first row chosen. A failed set-up leaves the design
//   values, and OK then refuses with a message.
// - Code boxes: Enter moves on as Tab does; F7 or a click on the magnifier
//   beside the box opens the account picker (detail accounts) and writes a
//   chosen code into the box. Period and level boxes discard typed keys.
// - OK: the report's checks (by default the period check
//   "起始期间应小于或等于截止期间!"), the report's preparation (by default
//   addMainSql), the window hides, the report's find runs; when it fails the
//   window shows again, modeless; when it completes the result window shows
//   the report.
// - Cancel: hides the window while its result window is on screen, closes it
//   otherwise. The title bar's close button always closes it.
// - Once on screen, while the user fills it in: the report's result window is
//   made (hidden) and polished, so that the first run does not build it.
// - While a run of the report lasts, OK, Cancel and closing are refused.
// The report method shows the window modally (showFromReport); the result
// window's filter button shows it modeless (showModeless).
#include "components/ledger-reports/shared/filtersetup.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace qz::ledger {

class BoundedBox;
class LedgerResultWindow;
class ReportRun;

class LedgerFilterWindow : public QDialog {
    Q_OBJECT
public:
    LedgerFilterWindow(const QString& caption, ReportRun& run, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QGroupBox* periodsBox;
    BoundedBox* txtQJ[4];   // start year, start period, end year, end period
    QLineEdit* txt[2];      // lowest and highest account code
    QToolButton* ImgSeek[2];
    BoundedBox* KMJB[2];    // lowest and highest account level
    QComboBox* PC1;         // the currency list "币别：" (item data: the currency id)
    QLabel* currencyLabel;  // "币别："
    QLabel* codeLabel;      // "科目代码："
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;

    // Reads the account set and fills the controls; false after a failure
    // (shown: openDB's message, or the error's text with the critical icon).
    bool initFilter();
    bool setupLoaded() const { return setupLoaded_; }
    // True once the window was closed (it is about to go).
    bool unloaded() const { return closed_; }
    const FilterSetup& setup() const { return setup_; }

    // The account picker for code box 0 or 1: a picked code goes into the
    // box; without a pick the box keeps its text (a report may empty it).
    virtual void chooseAccount(int index);

    qint64 currencyId() const;
    QString currencyText() const;
    int startKey() const;
    int endKey() const;
    // The period and currency line of the chosen filter.
    QString description() const;

    // The commands.
    void ok();
    void cancel();

    // The report method's show: modally; raised when the window is on screen
    // already (modeless); nothing while a run of the report lasts.
    void showFromReport();
    // The result window's filter button and a failed run: modeless.
    void showModeless();

protected:
    // The report's checks of the choice before a run; by default the period
    // check. False stops OK (the message shown).
    virtual bool checkChoice();
    // What OK prepares before the window hides; by default strSql is
    // addMainSql()'s text. False stops OK, the window staying as it is.
    virtual bool prepareRun(QString& strSql);
    // Lays out the result grid for the chosen currency, sets the report's
    // hand-over values and answers the account filter text.
    virtual QString addMainSql() = 0;
    // Runs the report into the result window; true when the run completed.
    virtual bool find(const QString& strSql) = 0;
    // Shows the result window after a completed run, with the description.
    virtual void showResult(const QString& description) = 0;
    virtual bool resultVisible() const = 0;
    // Rows the report adds after the currencies (before "综合本位币").
    virtual QVector<CurrencyChoice> extraCurrencies() const { return {}; }
    // Rows the report adds after "综合本位币", at the end of the list.
    virtual QVector<CurrencyChoice> lastCurrencies() const { return {}; }
    // The rows of the currency list from the set's currencies (by id): by
    // default all of them, extraCurrencies(), "综合本位币", then
    // lastCurrencies().
    virtual QVector<CurrencyChoice> currencyRows(const QVector<CurrencyChoice>& currencies) const;
    // What the report reads of the set besides the common set-up, on the
    // same connection; throws DbError.
    virtual void readSetup(db::Connection& conn) { Q_UNUSED(conn); }
    // The report's result window, made (hidden) when none is. Also made and
    // polished once this window is on screen, while it waits for the user:
    // the result window's construction is then no part of the first run.
    virtual LedgerResultWindow* resultWindow() = 0;

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // A key in a code box: F7 runs pick, Enter moves on as Tab does; true
    // when the key was taken.
    bool codeBoxKey(QEvent* e, const std::function<void()>& pick);
    // The report's own controls: added to the tab below the currency (or,
    // with atTop, above the periods).
    void addOptions(QLayout* options, bool atTop = false);
    // For a report without an account level range: the level boxes and
    // their labels hidden (the boxes keep the whole range).
    void hideLevels();
    // For a report without an account code range: the code boxes, their
    // magnifiers and labels hidden (the boxes stay empty).
    void hideAccountCodes();
    // The caption of the account code boxes ("科目代码：" as designed).
    void setAccountCaption(const QString& caption);
    // For a report of one account: the first code box alone, under its own
    // caption (the second box, its magnifier and "至" hidden).
    void singleAccount(const QString& caption);
    // For a report with one highest level only: the lowest level box hidden.
    void hideLevelFrom();
    // For a report of one period: the end period's boxes hidden.
    void hidePeriodTo();
    // A pair of code boxes with their magnifiers and "至" between them, as
    // the account codes have them: F7 in a box or a click on its magnifier
    // runs pick(index) (the click then puts the focus into the box), Enter
    // moves on.
    QHBoxLayout* codeBoxes(QLineEdit* (&boxes)[2], QToolButton* (&seeks)[2], const std::function<void(int)>& pick);
    // The period group's grid: the four boxes and their labels on rows 0
    // and 1, their labels listed here.
    QGridLayout* periodsGrid;
    QList<QLabel*> periodLabels;

    ReportRun& run_;

private:
    void fillCurrencies();
    QVBoxLayout* pageLayout_;
    QList<QWidget*> levelWidgets_;
    QHBoxLayout* codeRow_ = nullptr;
    QVector<QPair<QLineEdit*, std::function<void()>>> pickBoxes_;
    QMap<QLineEdit*, QLabel*> toLabels_; // the "至" before a pair's second box
    FilterSetup setup_;
    bool setupLoaded_ = false;
    bool inModalShow_ = false;
    bool showModelessAfter_ = false;
    bool closed_ = false;
};

// A report method: the filter window open answers (loading it when none is),
// shown modally by showFromReport; nothing, not even the loading, while a run
// of the report lasts.
void showFilterFromReport(ReportRun& run, const std::function<LedgerFilterWindow*()>& open);

} // namespace qz::ledger
