#include "finance-client/frmdate.h"

#include "common/usersettings.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::finance {

namespace {
const QString kDateForm = QStringLiteral("yyyy-MM-dd");
}

frmDate::frmDate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请选择期间"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    gDateConfirmed = false;

    auto* lbl = new QLabel(QStringLiteral("期间："), this);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setMinimumDate(QDate(1900, 1, 1));
    cmdXPOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdXPOK->setDefault(true);
    cmdXPClose = new QPushButton(QStringLiteral("取消"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(lbl);
    row->addWidget(DTPicker1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The current finance period of the current year; a 13th period has no
    // month of its own and starts the picker on December.
    const auto& c = app().ctx;
    const int month = qBound(1, int(c.currentPeriod), 12);
    const int year = c.currentYear > 0 ? c.currentYear : QDate::currentDate().year();
    DTPicker1->setDate(QDate(year, month, 1));

    connect(cmdXPOK, &QPushButton::clicked, this, &frmDate::confirm);
    connect(cmdXPClose, &QPushButton::clicked, this, &frmDate::reject);
}

int frmDate::chosenYear() const
{
    return DTPicker1->date().year();
}

int frmDate::chosenPeriod() const
{
    return DTPicker1->date().month();
}

bool frmDate::saveReportPeriod()
{
    auto& a = app();
    const int year = chosenYear();
    const int period = chosenPeriod();
    if (!openDB(0))
        return false;
    QString value1, value2;
    try {
        const db::Recordset p = conn().query(
            QStringLiteral("SELECT fEndDate FROM tblPeriod WHERE fTypeId = 1 AND fYear = ? AND fPeriod = ?"),
            {year, period});
        if (!p.isEmpty() && !p.isNull(0, "fEndDate"))
            value1 = p.toDate(0, "fEndDate").addDays(-1).toString(kDateForm);
        const db::Recordset s = conn().query(QStringLiteral("SELECT fOrgName FROM tblStockInfo LIMIT 1"));
        if (!s.isEmpty())
            value2 = s.text(0, "fOrgName");

        db::Transaction t(conn());
        database::writeSettings(conn(), {{database::sysinfo::kReportYear, QStringLiteral("会计报表取数年份"), QString::number(year)},
                                         {database::sysinfo::kReportPeriod, QStringLiteral("会计报表取数期间"),
                                          QString::number(period)}});
        t.commit();
    } catch (const db::DbError& e) {
        if (conn().inTransaction())
            conn().rollback();
        closeDB();
        ui::critical(this, a.msgTitle, e.text());
        return false;
    }
    closeDB();
    // The header values go to the per-user store only once the choice is
    // recorded, so a failed OK leaves the previous run's values whole.
    const QString appKey = QStringLiteral("QzCW");
    const QString section = QStringLiteral("ParamValue");
    common::setUserValue(appKey, section, QStringLiteral("Value1"), value1);
    common::setUserValue(appKey, section, QStringLiteral("Value2"), value2);
    common::setUserValue(appKey, section, QStringLiteral("Value3"), a.ctx.userName);
    common::setUserValue(appKey, section, QStringLiteral("Value4"), QDate::currentDate().toString(kDateForm));
    return true;
}

void frmDate::confirm()
{
    if (!saveReportPeriod()) {
        gDateConfirmed = false;
        return;
    }
    gDateConfirmed = true;
    done(QDialog::Accepted);
}

void frmDate::reject()
{
    gDateConfirmed = false;
    QDialog::reject();
}

} // namespace qz::finance
