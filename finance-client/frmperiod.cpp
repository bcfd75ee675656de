#include "finance-client/frmperiod.h"

#include "common/inifile.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::finance {

namespace {

const QString kDateForm = QStringLiteral("yyyy-MM-dd");

// What differs between the two calendars.
struct Calendar {
    int type;
    QString caption;
    int startYearCode;
    int periodsCode;
    QString periodsCaption;
    int currentYearCode;
};

Calendar calendar()
{
    namespace si = database::sysinfo;
    if (gPeriodType == 2)
        return {2, QStringLiteral("设置物流会计期间"), si::kLogisticsStartYear, si::kLogisticsPeriodsPerYear,
                QStringLiteral("物流期间数"), si::kLogisticsCurrentYear};
    return {1, QStringLiteral("设置财务会计期间"), si::kStartYear, si::kPeriodsPerYear, QStringLiteral("财务期间数"),
            si::kCurrentYear};
}

// Start dates shown and edited as year-month-day.
class DateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(kDateForm);
        return QStyledItemDelegate::displayText(value, locale);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(kDateForm);
        e->setCalendarPopup(true);
        return e;
    }
};

int codeValue(db::Connection& c, int code, bool* found)
{
    const std::optional<short> v = database::readSettingNumber(c, code);
    *found = v.has_value();
    return v.value_or(0);
}

} // namespace

frmPeriod::frmPeriod(QWidget* parent) : QDialog(parent)
{
    const Calendar cal = calendar();
    setWindowTitle(cal.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    startYear = new QSpinBox(this);
    startYear->setRange(1900, 9998);
    if (auto* edit = startYear->findChild<QLineEdit*>())
        edit->setReadOnly(true); // stepped only, never typed
    optPeriods12 = new QRadioButton(QStringLiteral("12"), this);
    optPeriods13 = new QRadioButton(QStringLiteral("13"), this);
    optPeriods12->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(optPeriods12);
    group->addButton(optPeriods13);

    tv1 = new QTreeWidget(this);
    tv1->setHeaderHidden(true);
    tv1->setFixedWidth(150);
    vsf1 = new QTableWidget(0, 2, this);
    vsf1->setHorizontalHeaderLabels({QStringLiteral("会计期间"), QStringLiteral("开始日期")});
    vsf1->verticalHeader()->hide();
    vsf1->setSelectionMode(QAbstractItemView::SingleSelection);
    vsf1->setItemDelegateForColumn(1, new DateDelegate(vsf1));
    vsf1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    vsf1->setMinimumSize(260, 330);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("启用会计年度："), this));
    top->addWidget(startYear);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("会计期间数："), this));
    top->addWidget(optPeriods12);
    top->addWidget(optPeriods13);
    top->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(tv1);
    middle->addWidget(vsf1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(middle, 1);
    lay->addLayout(ui::buttonRow({cmdXPClose}));

    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(optPeriods12, &QRadioButton::clicked, this, [this] { setPeriodsPerYear(12); });
    connect(optPeriods13, &QRadioButton::clicked, this, [this] { setPeriodsPerYear(13); });
    connect(vsf1, &QTableWidget::itemChanged, this, [this] {
        if (!filling_)
            changed_ = true;
    });
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!filling_)
            onNodeSelected(node);
    });
    connect(startYear, &QSpinBox::valueChanged, this, [this](int value) {
        if (filling_)
            return;
        const int delta = value - firstYear_;
        if (delta == 1 || delta == -1) {
            stepStartYear(delta);
        } else {
            filling_ = true;
            startYear->setValue(firstYear_);
            filling_ = false;
        }
    });

    loadPeriods();
    changed_ = false;
}

QDate frmPeriod::startDate(int row) const
{
    const QTableWidgetItem* it = vsf1->item(row, 1);
    return it ? it->data(Qt::EditRole).toDate() : QDate();
}

void frmPeriod::setRows(int n)
{
    filling_ = true;
    const int old = vsf1->rowCount();
    vsf1->setRowCount(n);
    for (int r = old; r < n; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        number->setTextAlignment(Qt::AlignCenter);
        vsf1->setItem(r, 0, number);
        auto* date = new QTableWidgetItem;
        date->setData(Qt::EditRole, QDate());
        vsf1->setItem(r, 1, date);
    }
    filling_ = false;
}

void frmPeriod::addYearNode(int year)
{
    auto* node = new QTreeWidgetItem(root_, {QString::number(year)});
    node->setData(0, Qt::UserRole, year);
    node->setData(0, Qt::UserRole + 1, QStringLiteral("D%1").arg(year));
}

QTreeWidgetItem* frmPeriod::yearNode(int year) const
{
    if (!root_)
        return nullptr;
    for (int i = 0; i < root_->childCount(); ++i)
        if (root_->child(i)->data(0, Qt::UserRole).toInt() == year)
            return root_->child(i);
    return nullptr;
}

void frmPeriod::selectNodeQuietly(QTreeWidgetItem* node)
{
    filling_ = true;
    tv1->setCurrentItem(node);
    filling_ = false;
}

bool frmPeriod::loadPeriods()
{
    const Calendar cal = calendar();
    auto& a = app();
    filling_ = true;
    tv1->clear();
    root_ = new QTreeWidgetItem(tv1, {QStringLiteral("会计期间")});
    root_->setData(0, Qt::UserRole + 1, QStringLiteral("D0"));
    root_->setExpanded(true);
    filling_ = false;
    if (!openDB(0)) {
        setRows(0);
        return false;
    }
    bool hasStartYear = false, hasPeriods = false;
    int startYearCode = 0, periodsCode = 0;
    QVector<int> years;
    try {
        const db::Recordset rs = conn().query(
            QStringLiteral("SELECT DISTINCT fYear FROM tblPeriod WHERE fTypeId = ? ORDER BY fYear"), {cal.type});
        for (int r = 0; r < rs.count(); ++r)
            years << rs.toInt(r, "fYear");
        startYearCode = codeValue(conn(), cal.startYearCode, &hasStartYear);
        periodsCode = codeValue(conn(), cal.periodsCode, &hasPeriods);
    } catch (const db::DbError& e) {
        closeDB();
        ui::critical(this, a.msgTitle, e.text());
        setRows(0);
        return false;
    }
    closeDB();

    filling_ = true;
    for (int y : years)
        addYearNode(y);
    root_->setExpanded(true);
    if (!years.isEmpty()) {
        firstYear_ = years.first();
        lastYear_ = years.last();
        startYear->setValue(firstYear_);
    }
    if (hasStartYear) {
        startYear->setValue(startYearCode);
        startYearLocked_ = true;
    }
    startYear->setReadOnly(startYearLocked_ || years.isEmpty());
    startYear->setButtonSymbols(startYear->isReadOnly() ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    if (hasPeriods) {
        periods_ = periodsCode == 13 ? 13 : 12;
        (periods_ == 13 ? optPeriods13 : optPeriods12)->setChecked(true);
        optPeriods12->setEnabled(false);
        optPeriods13->setEnabled(false);
    }
    filling_ = false;

    if (years.isEmpty()) {
        // A calendar without any year: nothing to show, step or save.
        setRows(0);
        optPeriods12->setEnabled(false);
        optPeriods13->setEnabled(false);
        return true;
    }
    setRows(periods_);
    shownYear_ = firstYear_;
    getListInfo(firstYear_);
    selectNodeQuietly(yearNode(firstYear_));
    return true;
}

void frmPeriod::getListInfo(int year)
{
    const Calendar cal = calendar();
    if (!openDB(0))
        return;
    db::Recordset rs;
    try {
        rs = conn().query(QStringLiteral("SELECT fPeriod, fStartDate FROM tblPeriod WHERE fTypeId = ? AND fYear = ? "
                                         "ORDER BY fPeriod"),
                          {cal.type, year});
    } catch (const db::DbError& e) {
        closeDB();
        ui::critical(this, app().msgTitle, e.text());
        return;
    }
    closeDB();
    filling_ = true;
    const int rows = vsf1->rowCount();
    for (int r = 0; r < rows; ++r) {
        vsf1->item(r, 0)->setText(QString::number(r + 1));
        vsf1->item(r, 1)->setData(Qt::EditRole, r < 12 ? QDate(year, r + 1, 1) : QDate(year, 12, 31));
    }
    for (int n = 0; n < rs.count() && n < rows; ++n) {
        vsf1->item(n, 0)->setText(rs.text(n, "fPeriod"));
        vsf1->item(n, 1)->setData(Qt::EditRole, rs.toDate(n, "fStartDate"));
    }
    filling_ = false;
    changed_ = false;
}

void frmPeriod::setPeriodsPerYear(int n)
{
    if (n != 12 && n != 13)
        return;
    if (vsf1->rowCount() == 0 && firstYear_ == 0)
        return;
    const bool wasChanged = changed_;
    setRows(n);
    if (n == 13) {
        filling_ = true;
        vsf1->item(12, 0)->setText(QStringLiteral("13"));
        vsf1->item(12, 1)->setData(Qt::EditRole, QDate(shownYear_, 12, 31));
        filling_ = false;
    }
    periods_ = n;
    (n == 13 ? optPeriods13 : optPeriods12)->setChecked(true);
    changed_ = wasChanged; // a choice alone is no edit
}

void frmPeriod::stepStartYear(int delta)
{
    if (startYearLocked_ || firstYear_ == 0 || (delta != 1 && delta != -1))
        return;
    filling_ = true;
    if (delta == 1) {
        delete yearNode(firstYear_);
        ++firstYear_;
        ++lastYear_;
        addYearNode(lastYear_);
    } else {
        --firstYear_;
        while (root_->childCount() > 0)
            delete root_->takeChild(0);
        for (int y = firstYear_; y <= lastYear_; ++y)
            addYearNode(y);
    }
    startYear->setValue(firstYear_);
    tv1->setCurrentItem(yearNode(firstYear_));
    filling_ = false;
    shownYear_ = firstYear_;
    getListInfo(firstYear_);
    changed_ = false;
}

void frmPeriod::onNodeSelected(QTreeWidgetItem* node)
{
    if (!node || node == root_)
        return;
    if (changed_) {
        if (ui::ask(this, app().msgTitle, QStringLiteral("数据已经改变，是否保存"))) {
            if (!savePeriods()) {
                // The edits stay on screen with the year they belong to.
                selectNodeQuietly(yearNode(shownYear_));
                return;
            }
        }
        changed_ = false;
    }
    shownYear_ = node->data(0, Qt::UserRole).toInt();
    getListInfo(shownYear_);
}

bool frmPeriod::checkGrid()
{
    const QString title = app().msgTitle;
    const int rows = vsf1->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QDate d = startDate(r);
        if (!d.isValid()) {
            ui::warn(this, title, QStringLiteral("第%1期的开始日期不是有效日期!").arg(r + 1));
            return false;
        }
        if (r > 0) {
            const QDate p = startDate(r - 1);
            if (d.month() < p.month() || (d.month() == p.month() && d.day() <= p.day())) {
                ui::warn(this, title, QStringLiteral("第%1期的开始日期必须晚于第%2期的开始日期!").arg(r + 1).arg(r));
                return false;
            }
        }
    }
    // Every year written takes the month and day of each row; the last
    // period ends on the first day of the following year's pattern.
    for (int y = shownYear_; y <= lastYear_ + 1; ++y)
        for (int r = 0; r < rows; ++r) {
            if (y == lastYear_ + 1 && r > 0)
                break;
            const QDate d = startDate(r);
            if (!QDate(y, d.month(), d.day()).isValid()) {
                ui::warn(this, title,
                         QStringLiteral("%1年没有%2月%3日,第%4期的开始日期不能用于该年度!").arg(y).arg(d.month()).arg(d.day()).arg(r + 1));
                return false;
            }
        }
    return true;
}

bool frmPeriod::checkYearsFree(int currentYear)
{
    const QString title = app().msgTitle;
    if (currentYear > 0 && shownYear_ <= currentYear) {
        ui::warn(this, title,
                 QStringLiteral("%1年已经开始使用,当前会计年度及以前年度的会计期间不能修改!").arg(shownYear_));
        return false;
    }
    if (gPeriodType == 1 && conn().tableExists(QStringLiteral("tblVoucher"))) {
        const db::Recordset v = conn().query(
            QStringLiteral("SELECT MIN(fYear) AS fYear FROM tblVoucher WHERE fYear >= ?"), {shownYear_});
        if (!v.isEmpty() && !v.isNull(0, "fYear")) {
            ui::warn(this, title, QStringLiteral("%1年已经有凭证,不能修改会计期间!").arg(v.toInt(0, "fYear")));
            return false;
        }
    }
    return true;
}

bool frmPeriod::savePeriods()
{
    const Calendar cal = calendar();
    auto& a = app();
    if (shownYear_ == 0 || vsf1->rowCount() == 0)
        return false;
    if (!checkGrid())
        return false;
    if (!openDB(0))
        return false;
    try {
        bool found = false;
        const int currentYear = codeValue(conn(), cal.currentYearCode, &found);
        if (!checkYearsFree(currentYear)) {
            closeDB();
            return false;
        }
        const int rows = vsf1->rowCount();
        QVector<QVariantList> periods;
        for (int y = shownYear_; y <= lastYear_; ++y)
            for (int r = 0; r < rows; ++r) {
                const QDate s = startDate(r);
                const QDate e = r + 1 < rows ? startDate(r + 1) : startDate(0);
                periods.append({cal.type, y, r + 1, QDate(y, s.month(), s.day()),
                                QDate(r + 1 < rows ? y : y + 1, e.month(), e.day())});
            }
        db::Transaction t(conn());
        conn().execute(QStringLiteral("DELETE FROM tblPeriod WHERE fTypeId = ? AND fYear >= ?"), {cal.type, shownYear_});
        database::writeSetting(conn(), cal.periodsCode, cal.periodsCaption, QString::number(rows));
        conn().executeBatch(QStringLiteral("INSERT INTO tblPeriod (fTypeId, fYear, fPeriod, fStartDate, fEndDate) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            periods);
        t.commit();
    } catch (const db::DbError& e) {
        closeDB();
        ui::critical(this, a.msgTitle, e.text());
        return false;
    }
    closeDB();
    changed_ = false;
    return true;
}

} // namespace qz::finance
