// The profit-and-loss transfer wizard (see frmperiodclosesy.h).
#include "components/voucher/period-end/frmperiodclosesy.h"

#include "components/voucher/mdlmain.h"
#include "components/voucher/period-end/periodend.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wizard.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

const QString kNote = QStringLiteral("除<以前年度损益调整>对应利润分配科目外,其它损益类科目对应<本年利润>科目");

} // namespace

void fillWordCombo(QComboBox* combo, const WordChoices& choices)
{
    // Emptied first, so filling the same combo again does not list the words twice.
    combo->clear();
    for (const WordChoice& w : choices.words)
        combo->addItem(w.name, w.id);
    // Kept between 1 and 8 rows: no words give 1, three words give 3 and twelve give 8.
    combo->setMaxVisibleItems(qBound(1, int(choices.words.size()), 8));
    // Comes after the items are added, because an index can be chosen only once its item exists.
    combo->setCurrentIndex(choices.preselect);
}

bool runGeneratingProcedure(QWidget* window, const QComboBox* word,
                            const std::function<GeneratedAnswer(db::Connection&)>& run)
{
    // Declared outside the block so that it outlives the connection scope. The scope ends before
    // the message box waits for the user.
    GeneratedAnswer answer;
    {
        auto s = state().scope(window);
        // The second test runs only when the scope could be opened. After either failure the
        // answer is still empty, so the function leaves without showing it.
        if (!s || !s.run([&](db::Connection& c) { answer = run(c); }))
            return false;
    }
    // Shown for a refusal by the procedure too, not just for a generated voucher. The return value
    // tells the two apart.
    ui::info(window, state().gTitle, generatedMessage(answer, word->currentText()));
    return answer.generated();
}

FrmPeriodCloseSY::FrmPeriodCloseSY(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("结转损益"));
    GWizNav = new ui::Wizard(QStringLiteral("取消"), this);

    auto* page1 = new QWidget;
    Label1 = new QLabel(QStringLiteral("请输入转账凭证如下内容："), page1);
    PC0 = new QComboBox(page1);
    txt1 = new QLineEdit(page1);
    // Limits typing to the length allowed for a generated voucher's explanation.
    txt1->setMaxLength(kGeneratedExplanationLength);
    auto* g1 = new QGridLayout(page1);
    g1->addWidget(Label1, 0, 0, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("凭证字："), page1), 1, 0);
    g1->addWidget(PC0, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("凭证摘要："), page1), 2, 0);
    g1->addWidget(txt1, 2, 1);
    g1->setRowStretch(3, 1);

    auto* page2 = new QWidget;
    // The note runs onto a second line before its last character.
    Text1 = new QLabel(kNote.left(kNote.size() - 1) + QLatin1Char('\n') + kNote.right(1), page2);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fps1 = new ui::EntryGrid(page2);
    fps1->setColumnCount(3);
    fps1->setHeaderText(1, QStringLiteral("科目代码"));
    fps1->setHeaderText(2, QStringLiteral("科目名称"));
    fps1->setHeaderText(3, QStringLiteral("本年利润科目"));
    fps1->setColumnWidthChars(1, 12);
    fps1->setColumnWidthChars(2, 20);
    fps1->setColumnWidthChars(3, 28);
    fps1->setRowHeadersVisible(false);
    fps1->setReadOnly(true);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(Text1);
    l2->addWidget(fps1, 1);

    GWizNav->addPage(page1);
    GWizNav->addPage(page2);
    GWizNav->setCurrentPage(0);
    connect(GWizNav, &ui::Wizard::wizardFinished, this, &FrmPeriodCloseSY::GWizNav_WizardFinished);
    connect(GWizNav, &ui::Wizard::cancelled, this, &FrmPeriodCloseSY::GWizNav_Cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(GWizNav);
    resize(520, 340);
    // Comes last because it fills PC0 and fps1, which must exist by then. A failed load does not
    // stop the window from opening.
    getBasicInfo();
}

bool FrmPeriodCloseSY::getBasicInfo()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const QVector<TransferGridRow> rows = readTransferGrid(c);
        fps1->setRowCount(int(rows.size()));
        // The result counts from 0 and the grid from 1, hence r + 1 in each cell.
        for (int r = 0; r < rows.size(); ++r) {
            fps1->setText(1, r + 1, rows[r].number);
            fps1->setText(2, r + 1, rows[r].name);
            fps1->setText(3, r + 1, rows[r].target);
        }
        fillWordCombo(PC0, readWordChoices(c));
    });
}

void FrmPeriodCloseSY::GWizNav_WizardFinished()
{
    // One account without a target is enough to stop. The return leaves the wizard open, and the
    // transfer has not been started.
    for (int r = 1; r <= fps1->rowCount(); ++r) {
        if (fps1->text(3, r).isEmpty()) {
            ui::warn(this, state().gTitle, QStringLiteral("请在系统设置中设置本年利润科目!"));
            return;
        }
    }
    // Here this name stands for the profit-and-loss transfer. Its result is not used: the answer
    // has already been shown, and the window closes whether or not a voucher was generated.
    periodEndAdjustRate();
    done(QDialog::Accepted);
}

void FrmPeriodCloseSY::GWizNav_Cancel()
{
    done(QDialog::Rejected);
}

bool FrmPeriodCloseSY::periodEndAdjustRate()
{
    return runGeneratingProcedure(this, PC0, [&](db::Connection& c) {
        // The lambda runs before runGeneratingProcedure returns, so capturing by reference is
        // enough. With no word chosen the combo has no item data, and the word id passed is 0.
        return runProfitTransfer(c, state().gLoginUserId.toLongLong(), txt1->text().trimmed(),
                                 PC0->currentData().toLongLong());
    });
}

void openPeriodCloseSY()
{
    // The window lives on the stack and exec returns only after it is closed, so it is gone when
    // this function ends.
    FrmPeriodCloseSY w(QApplication::activeWindow());
    w.exec();
}

} // namespace qz::voucher
