/*
 * Builds the posting window from three pairs of radio buttons and turns their state into a
 * PostingOptions for one posting run. The start button reads the options, hands runPosting a
 * progress callback that drives the bar, and shows the run's text when there is one. The callback
 * lets Qt handle events during the run, so both button handlers first ask running() and turn back
 * while a run is under way.
 */
#include "components/voucher/management/frmvoucherpost.h"

#include "components/voucher/management/frmmessage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmVoucherPost::FrmVoucherPost(QWidget* parent)
    : RunWindow(QStringLiteral("凭证过账"), QStringLiteral("凭证过账参数"), parent)
{
    QWidget* page = this->page();
    auto* pageLayout = new QVBoxLayout(page);

    const char* captions[] = {"停止过账", "继续过账", "停止过账", "继续过账", "全部未过账凭证", "指定日期之前的凭证"};
    const char* frames[] = {"凭证号不连续时", "过账发生错误时", "凭证过账范围"};
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(frames[g]), page);
        auto* group = new QButtonGroup(box);
        auto* layout = new QGridLayout(box);
        for (int i = 0; i < 2; ++i) {
            // Two buttons per frame: frame 1, button 1 gives k = 3, the "继续过账" for errors.
            // options() relies on this numbering.
            const int k = g * 2 + i;
            opt[k] = new QRadioButton(QString::fromUtf8(captions[k]), box);
            group->addButton(opt[k]);
            if (g < 2)
                layout->addWidget(opt[k], 0, i);
            else
                layout->addWidget(opt[k], i, 0);
        }
        if (g == 0) {
            cmdCheck = new QPushButton(QStringLiteral("断号检查"), box);
            layout->addWidget(cmdCheck, 0, 2);
        }
        if (g == 2) {
            dtp = new QDateEdit(QDate::currentDate(), box);
            dtp->setCalendarPopup(true);
            layout->addWidget(dtp, 1, 1);
        }
        pageLayout->addWidget(box);
    }
    opt[1]->setChecked(true);
    opt[3]->setChecked(true);
    opt[4]->setChecked(true);
    dtp->setVisible(false);
    connect(opt[4], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            dtp->setVisible(false);
    });
    connect(opt[5], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            dtp->setVisible(true);
    });
    pb1 = new QProgressBar(page);
    pb1->setVisible(false);
    pageLayout->addWidget(pb1);

    cmdXPOK = new QPushButton(QStringLiteral("开始过账(&G)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    addButtons({cmdXPOK, cmdXPClose});
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdCheck, &QPushButton::clicked, this, [this] { cmdCheck_Click(); });
}

PostingOptions FrmVoucherPost::options() const
{
    PostingOptions o;
    // The odd buttons need no reading, since each QButtonGroup is exclusive. lastDate stays unset
    // unless the date range is chosen.
    o.stopOnGap = opt[0]->isChecked();
    o.stopOnError = opt[2]->isChecked();
    if (opt[5]->isChecked())
        o.lastDate = dtp->date();
    return o;
}

bool FrmVoucherPost::cmdXPOK_Click()
{
    if (running())
        return false;
    cmdCheck->setEnabled(false);
    setRunning(true);
    pb1->setValue(0);
    const auto progress = [this](int done, int total) {
        // A total of 0 gives the range 0 to 0, which Qt draws as a busy bar.
        pb1->setRange(0, total);
        pb1->setValue(done);
        pb1->setVisible(true);
        // Repaints the bar while the run holds this thread. It also delivers clicks, hence the
        // disabled gap check and the running() tests.
        QApplication::processEvents();
    };
    const std::optional<PostingRun> run = runPosting(options(), progress, this);
    setRunning(false);
    cmdCheck->setEnabled(true);
    // An empty result has no summary to show, and the caller gets false.
    if (run)
        showResultText(run->text(), this);
    pb1->setVisible(false);
    return run.has_value();
}

void FrmVoucherPost::cmdCheck_Click()
{
    if (running())
        return;
    checkVoucherGaps(this);
}

void showVoucherPost(QWidget* parent)
{
    FrmVoucherPost w(parent);
    w.exec();
}

} // namespace qz::voucher
