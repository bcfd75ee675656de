/*
 * Builds the filter dialog that the ledger reports share, loads its ranges from the account set
 * and drives a run from OK to the result window. initFilter() has to succeed before ok() goes on;
 * ok() then calls the report's hooks in the order checkChoice, prepareRun, find and showResult,
 * with the window hidden from before find. While exec() is still on the stack, closing and
 * reshowing are only noted in closed_ and showModelessAfter_, and showFromReport() acts on them
 * once the modal loop has returned. A run in progress blocks OK, cancel and close through the
 * shared ReportRun.
 */
#include "components/ledger-reports/shared/filterwindow.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/periodkeys.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/resultwindow.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::ledger {

namespace {

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

LedgerFilterWindow::LedgerFilterWindow(const QString& caption, ReportRun& run, QWidget* parent)
    : QDialog(parent), run_(run)
{
    setWindowTitle(caption);
    ui::fixedDialog(this);
    setModal(false);

    // The window takes the size its controls ask for, whatever each report
    // adds, so every box shows its value whole; the user cannot resize it.
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SSTab1 = new QTabWidget(this);
    auto* page = new QWidget;
    SSTab1->addTab(page, QStringLiteral("条件"));
    layout->addWidget(SSTab1, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout_ = pageLayout;

    // Periods.
    auto* periods = new QGroupBox(page);
    periodsBox = periods;
    auto* pg = new QGridLayout(periods);
    periodsGrid = pg;
    // The boxes stay blank until initFilter() gives them a range and a value.
    for (int i = 0; i < 4; ++i) {
        txtQJ[i] = new BoundedBox(periods);
        txtQJ[i]->setBlank();
    }
    // Labels are listed in the order they are made, and hidePeriodTo() counts on it: 0 to 2 belong
    // to the start row, 3 to 5 to the end row. A label added in between would shift those indexes.
    auto periodLabel = [&](const char* text) {
        QLabel* l = label(text, periods);
        periodLabels << l;
        return l;
    };
    pg->addWidget(periodLabel("会计期间："), 0, 0);
    pg->addWidget(txtQJ[0], 0, 1);
    pg->addWidget(periodLabel("年"), 0, 2);
    pg->addWidget(txtQJ[1], 0, 3);
    pg->addWidget(periodLabel("期"), 0, 4);
    pg->addWidget(periodLabel("至："), 1, 0, Qt::AlignRight);
    pg->addWidget(txtQJ[2], 1, 1);
    pg->addWidget(periodLabel("年"), 1, 2);
    pg->addWidget(txtQJ[3], 1, 3);
    pg->addWidget(periodLabel("期"), 1, 4);
    pageLayout->addWidget(periods);

    // Accounts, levels and currency.
    auto* accounts = new QGroupBox(page);
    auto* ag = new QGridLayout(accounts);
    codeLabel = label("科目代码：", accounts);
    ag->addWidget(codeLabel, 0, 0);
    // The lambda calls chooseAccount() when the user picks, not during construction, so a report's
    // override is the one that runs.
    codeRow_ = codeBoxes(txt, ImgSeek, [this](int i) { chooseAccount(i); });
    ag->addLayout(codeRow_, 0, 1);
    for (int i = 0; i < 2; ++i) {
        KMJB[i] = new BoundedBox(accounts);
        KMJB[i]->setBounded(1, 1, 1);
        ui::enterMovesNext(KMJB[i]);
    }
    QLabel* levelLabel = label("科目级别：", accounts);
    ag->addWidget(levelLabel, 1, 0);
    auto* levels = new QHBoxLayout;
    levels->addWidget(KMJB[0], 1);
    QLabel* levelTo = label("至", accounts);
    levels->addWidget(levelTo);
    // hideLevelFrom() addresses this list by position: 1 is the lowest level box and 2 the "至"
    // after it. Keep the order when adding to it.
    levelWidgets_ = {levelLabel, KMJB[0], levelTo, KMJB[1]};
    levels->addWidget(KMJB[1], 1);
    levels->addStretch(1);
    ag->addLayout(levels, 1, 1);
    currencyLabel = label("币别：", accounts);
    ag->addWidget(currencyLabel, 2, 0);
    PC1 = new QComboBox(accounts);
    ag->addWidget(PC1, 2, 1);
    pageLayout->addWidget(accounts);

    // The stretch has to remain the last item of the page, because addOptions() inserts just
    // before the last item.
    pageLayout->addStretch(1);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    for (QPushButton* b : {cmdXPOK, cmdXPClose}) {
        // With auto-default off, Enter in a box does not press OK or cancel by way of the dialog.
        b->setAutoDefault(false);
        run_.guard(b);
    }
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, &LedgerFilterWindow::ok);
    connect(cmdXPClose, &QPushButton::clicked, this, &LedgerFilterWindow::cancel);
}

void LedgerFilterWindow::addOptions(QLayout* options, bool atTop)
{
    // Later calls with atTop go above earlier ones, while those at the bottom keep their call
    // order. With periods, accounts and the stretch the count is 3, so the first options go in at
    // index 2.
    if (atTop)
        pageLayout_->insertLayout(0, options);
    else
        pageLayout_->insertLayout(pageLayout_->count() - 1, options); // above the stretch
}

QHBoxLayout* LedgerFilterWindow::codeBoxes(QLineEdit* (&boxes)[2], QToolButton* (&seeks)[2],
                                           const std::function<void(int)>& pick)
{
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        boxes[i] = new QLineEdit(this);
        boxes[i]->installEventFilter(this);
        QLineEdit* box = boxes[i];
        // pick and i are captured by value because the handlers outlive this call. eventFilter()
        // finds the handler by comparing the box pointer, so a further pair added by a report
        // works without more code.
        pickBoxes_.append({box, [pick, i] { pick(i); }});
        seeks[i] = new QToolButton(this);
        seeks[i]->setText(QStringLiteral("…"));
        seeks[i]->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
        // Without a focus policy the magnifier is skipped by Tab and Enter, which go from the
        // first code box straight to the second.
        seeks[i]->setFocusPolicy(Qt::NoFocus);
        connect(seeks[i], &QToolButton::clicked, this, [pick, i, box] {
            pick(i);
            box->setFocus();
        });
        if (i == 1) {
            auto* to = new QLabel(QStringLiteral("至"), this);
            // Keyed by the second box, so that singleAccount() can find the label belonging to its
            // own pair.
            toLabels_.insert(boxes[1], to);
            row->addWidget(to);
        }
        row->addWidget(boxes[i], 1);
        row->addWidget(seeks[i]);
    }
    return row;
}

void LedgerFilterWindow::hideLevels()
{
    for (QWidget* w : levelWidgets_)
        w->hide();
}

void LedgerFilterWindow::hideAccountCodes()
{
    codeLabel->hide();
    for (int i = 0; i < codeRow_->count(); ++i)
        if (QWidget* w = codeRow_->itemAt(i)->widget())
            w->hide();
}

void LedgerFilterWindow::setAccountCaption(const QString& caption)
{
    codeLabel->setText(caption);
}

void LedgerFilterWindow::singleAccount(const QString& caption)
{
    setAccountCaption(caption);
    for (QWidget* w : std::initializer_list<QWidget*>{txt[1], ImgSeek[1], toLabels_.value(txt[1])})
        if (w)
            w->hide();
}

void LedgerFilterWindow::hideLevelFrom()
{
    // The lowest level box and the "至" after it.
    levelWidgets_.at(1)->hide();
    levelWidgets_.at(2)->hide();
}

void LedgerFilterWindow::hidePeriodTo()
{
    for (int i = 3; i < 6; ++i)
        periodLabels.at(i)->hide();
    // Hiding affects only the display: endKey() and description() still read these two boxes.
    txtQJ[2]->hide();
    txtQJ[3]->hide();
}

bool LedgerFilterWindow::initFilter()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    // Everything is read into a local first, and the report's readSetup() belongs to the same
    // attempt. If either throws, setup_ and the controls stay as they were.
    FilterSetup setup;
    const bool read = s.run([&](db::Connection& c) {
        setup = readFilterSetup(c);
        readSetup(c);
    });
    if (!read)
        return false;
    setup_ = setup;
    // With a start year of 2022, current year 2024, current period 5 and 12 periods, the year
    // boxes run from 2022 to 2024 and show 2024, the period boxes run from 1 to 12 and show 5. The
    // default choice is thus the current period alone.
    for (int i : {0, 2})
        txtQJ[i]->setBounded(setup.startYear, setup.currentYear, setup.currentYear);
    for (int i : {1, 3})
        txtQJ[i]->setBounded(1, setup.periodsPerYear, setup.currentPeriod);
    KMJB[0]->setBounded(1, setup.deepestLevel, 1);
    KMJB[1]->setBounded(1, setup.deepestLevel, setup.deepestLevel);
    fillCurrencies();
    // Set last, after the controls are filled, since ok() takes it as proof that they hold usable
    // values.
    setupLoaded_ = true;
    return true;
}

void LedgerFilterWindow::fillCurrencies()
{
    PC1->clear();
    const QVector<CurrencyChoice> rows = currencyRows(setup_.currencies);
    for (const CurrencyChoice& c : rows)
        PC1->addItem(c.text, c.id);
    // Four rows open a list of four, twelve rows one of eight that scrolls.
    PC1->setMaxVisibleItems(std::min<int>(int(rows.size()), 8));
    // On an empty list the index stays -1, which ok() refuses.
    PC1->setCurrentIndex(0);
}

QVector<CurrencyChoice> LedgerFilterWindow::currencyRows(const QVector<CurrencyChoice>& currencies) const
{
    QVector<CurrencyChoice> rows = currencies;
    rows += extraCurrencies();
    rows.append(allCurrenciesInBase());
    rows += lastCurrencies();
    return rows;
}

void LedgerFilterWindow::chooseAccount(int index)
{
    if (index < 0 || index > 1)
        return;
    // An empty code means nothing was picked, so the box keeps its text.
    const QString code = pickDetailAccount(this);
    if (!code.isEmpty())
        txt[index]->setText(code);
}

qint64 LedgerFilterWindow::currencyId() const
{
    // With no row selected this gives 0 too, the same as the id of "综合本位币". Only the index tells
    // the two apart, which is what ok() tests.
    return PC1->currentData().toLongLong();
}

QString LedgerFilterWindow::currencyText() const
{
    return PC1->currentText();
}

int LedgerFilterWindow::startKey() const
{
    return periodKey(txtQJ[0]->value(), txtQJ[1]->value());
}

int LedgerFilterWindow::endKey() const
{
    return periodKey(txtQJ[2]->value(), txtQJ[3]->value());
}

QString LedgerFilterWindow::description() const
{
    const QString sy = txtQJ[0]->text(), sp = txtQJ[1]->text(), ey = txtQJ[2]->text(), ep = txtQJ[3]->text();
    // The text begins with "期" because it closes the last period number in both forms. Period 3 of
    // 2024 alone gives "2024年第3期，币别：…"; periods 1 to 3 give "2024年第1期-2024年第3期，币别：…".
    const QString currency = QStringLiteral("期，币别：") + currencyText();
    if (sy == ey && sp == ep)
        return sy + QStringLiteral("年第") + sp + currency;
    return sy + QStringLiteral("年第") + sp + QStringLiteral("期-") + ey + QStringLiteral("年第") + ep + currency;
}

void LedgerFilterWindow::ok()
{
    if (run_.running())
        return;
    if (!setupLoaded_ || PC1->currentIndex() < 0) {
        ui::warn(this, state().gTitle,
                 QStringLiteral("没有读到账套的会计期间和币别，不能查询!请关闭本窗口后重新打开。"));
        return;
    }
    if (!checkChoice())
        return;
    // One connection for the choice's reading, the find and the result
    // window's first show: they open and close theirs within it, each as it
    // would alone. One that cannot be opened has shown its message, as the
    // reading's would have.
    auto session = state().scope(this);
    QString strSql;
    // A session that could not be opened does not return here. It skips the preparation and the
    // find, leaves done false and so ends like a failed find, with the window shown again.
    if (session && !prepareRun(strSql))
        return;
    setCursor(Qt::WaitCursor);
    // Under the modal show, hiding also tells exec() to end, but exec() cannot return before this
    // handler does. showFromReport() therefore resumes only after the find and the result are
    // through.
    hide();
    // Should the window be destroyed during the find, self turns null and no member may be touched
    // any more.
    QPointer<LedgerFilterWindow> self(this);
    const bool done = session && find(strSql);
    if (!self)
        return;
    unsetCursor();
    if (!done) {
        // Within exec() the reshow is only noted; showFromReport() carries it out after the modal
        // loop.
        if (inModalShow_)
            showModelessAfter_ = true; // once the modal show has ended
        else
            showModeless();
        return;
    }
    showResult(description());
}

bool LedgerFilterWindow::checkChoice()
{
    // Equal keys pass, so a range of one period is valid.
    if (startKey() > endKey()) {
        ui::warn(this, state().gTitle, QStringLiteral("起始期间应小于或等于截止期间!"));
        return false;
    }
    return true;
}

bool LedgerFilterWindow::prepareRun(QString& strSql)
{
    strSql = addMainSql();
    return true;
}

void LedgerFilterWindow::cancel()
{
    if (run_.running())
        return;
    // Hiding keeps the choice for the next time the window is shown, whereas close() goes through
    // closeEvent() and ends the window.
    if (resultVisible())
        hide();
    else
        close();
}

void LedgerFilterWindow::showFromReport()
{
    if (run_.running())
        return;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    QPointer<LedgerFilterWindow> self(this);
    // Both flags must be set before exec(), because ok() and closeEvent() read them while it runs.
    inModalShow_ = true;
    showModelessAfter_ = false;
    exec();
    if (!self)
        return;
    inModalShow_ = false;
    // closeEvent() left the deletion to this point, as the object had to outlive exec(). A closed
    // window must not be shown again, so this comes before the modeless show.
    if (closed_) {
        deleteLater();
        return;
    }
    if (showModelessAfter_) {
        showModelessAfter_ = false;
        showModeless();
    }
}

void LedgerFilterWindow::showModeless()
{
    if (run_.running())
        return;
    // Done before show(), since a change of modality has no effect on a window already on screen.
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
}

void LedgerFilterWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Once this window is drawn, while the user fills it in.
    QTimer::singleShot(0, this, [this] {
        loadCaptionFaces();
        if (isVisible() && !run_.running())
            resultWindow()->prepareShow();
    });
}

void LedgerFilterWindow::closeEvent(QCloseEvent* e)
{
    // Closing unloads the window (it deletes itself), also while its result
    // window is open; never under a run. Under the modal show the window goes
    // once that show has ended.
    if (run_.running()) {
        e->ignore();
        return;
    }
    e->accept();
    // unloaded() answers true from here on, although the object lives until the event loop deletes
    // it.
    closed_ = true;
    if (!inModalShow_)
        deleteLater();
}

void LedgerFilterWindow::reject()
{
    // Escape acts as the cancel button.
    cancel();
}

bool LedgerFilterWindow::codeBoxKey(QEvent* e, const std::function<void()>& pick)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only after the type test above.
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_F7) {
        pick();
        return true;
    }
    // Returning true keeps the key from the line edit and the dialog. Return with Shift or Ctrl
    // held is passed on.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return true;
    }
    return false;
}

bool LedgerFilterWindow::eventFilter(QObject* o, QEvent* e)
{
    // Events of other objects, and keys that codeBoxKey() does not take, go on to QDialog.
    for (const auto& b : pickBoxes_)
        if (o == b.first && codeBoxKey(e, b.second))
            return true;
    return QDialog::eventFilter(o, e);
}

void showFilterFromReport(ReportRun& run, const std::function<LedgerFilterWindow*()>& open)
{
    if (run.running())
        return;
    open()->showFromReport();
}

} // namespace qz::ledger
