// Voucher grid demo: the voucher form's entry grid over its totals strip and
// the item sub-grid, driven by the voucher library's line classes on a real
// account set: codes and help codes, F7 and the drop-downs open the pickers,
// lines are checked as the cursor leaves them, and 保存凭证 saves the voucher
// (word 1, dated today) through the voucher save.
//
//   qz-vouchergrid-demo [-S server] -d database
//
// The server defaults to this computer (the embedded store), reached by
// integrated security as the demo-data generator reaches it.
#include "common/serversettings.h"
#include "components/basic-info/entryclasses.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/vouchersave.h"
#include "database/schema.h"
#include "platform/os/os.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

using namespace qz::voucher;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Qz"));
    qz::ui::installQtTranslations();
    qz::database::ensureProcedures();
    qz::basicinfo::registerEntryClasses();

    QString server = qz::os::computerName();
    QString database;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("-S"))
            server = args[i + 1].trimmed();
        else if (args[i] == QLatin1String("-d"))
            database = args[i + 1].trimmed();
    }
    if (database.isEmpty()) {
        QTextStream(stderr) << QStringLiteral("用法：qz-vouchergrid-demo [-S 服务器] -d 账套数据库\n");
        return 2;
    }
    state().init(qz::common::connectionPrefix(server, 1, QString(), QString()) + database,
                 QStringLiteral("记账凭证"), QStringLiteral("1"), QCoreApplication::applicationDirPath());

    QWidget window;
    window.setWindowTitle(QStringLiteral("记账凭证-新增"));
    window.resize(1000, 640);
    auto* lay = new QVBoxLayout(&window);
    lay->setSpacing(0);
    auto* grid = new qz::ui::EntryGrid(&window);
    auto* totals = new qz::ui::TotalsStrip(&window);
    auto* items = new qz::ui::EntryGrid(&window);
    auto* method = new QComboBox(&window);
    auto* number = new QLineEdit(&window);
    auto* save = new QPushButton(QStringLiteral("保存凭证"), &window);
    lay->addWidget(grid, 3);
    lay->addWidget(totals);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(items, 2);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("结算方式："), &window));
    boxes->addWidget(method);
    boxes->addWidget(new QLabel(QStringLiteral("结算号："), &window));
    boxes->addWidget(number);
    boxes->addWidget(save);
    boxes->addStretch();
    bottom->addLayout(boxes, 1);
    lay->addLayout(bottom, 1);

    VoucherLines lines(*grid, *totals, *items, *method, *number);
    QObject::connect(save, &QPushButton::clicked, [&] {
        const int row = grid->activeRow();
        if (row >= 1 && !lines.checkEntryQtyAmount(row, row))
            return;
        VoucherDraft d;
        d.wordId = 1;
        d.date = QDate::currentDate();
        d.businessDate = d.date;
        if (lines.saveNew(d, &window))
            qz::ui::info(&window, state().gTitle, QStringLiteral("凭证保存成功!"));
    });

    window.show();
    grid->setActiveCell(kColExp, 1);
    grid->setFocus();
    return app.exec();
}
