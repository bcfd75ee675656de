#include "components/bill-print/frmbillprint.h"

#include "components/bill-print/billprint.h"
#include "components/bill-print/billprintstore.h"
#include "components/bill-print/frmuserdesign.h"
#include "platform/report/grffile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::billprint {

namespace {

const QString kFilter = QStringLiteral("单据打印模板文件(*.grf)|*.grf");

} // namespace

frmBillPrint::frmBillPrint(const common::ProgramContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), ctx_(context)
{
    setObjectName(QStringLiteral("frmBillPrint"));
    setWindowTitle(QStringLiteral("打印模板设置"));
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    mnuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    connect(ui::addMenuItem(mnuFile, this, QStringLiteral("MenuExit"), QStringLiteral("退出"),
                            QKeySequence(QStringLiteral("Ctrl+X"))),
            &QAction::triggered, this, &QDialog::reject);
    mnuModule = menuBar->addMenu(QStringLiteral("模板设置(&M)"));
    connect(ui::addMenuItem(mnuModule, this, QStringLiteral("MenuExport"), QStringLiteral("导出模板文件"),
                            QKeySequence(QStringLiteral("Ctrl+E"))),
            &QAction::triggered, this, [this] { exportTemplate(); });
    connect(ui::addMenuItem(mnuModule, this, QStringLiteral("MenuReplace"), QStringLiteral("替换模板文件"),
                            QKeySequence(QStringLiteral("Ctrl+R"))),
            &QAction::triggered, this, [this] { replaceTemplate(); });
    connect(ui::addMenuItem(mnuModule, this, QStringLiteral("MenuDesign"), QStringLiteral("模板设计"),
                            QKeySequence(QStringLiteral("Ctrl+D"))),
            &QAction::triggered, this, &frmBillPrint::design);
    connect(ui::addMenuItem(mnuModule, this, QStringLiteral("MenuSetDefault"), QStringLiteral("设置为默认打印模板"), {}),
            &QAction::triggered, this, [this] { setDefault(); });

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* exit = Toolbar1->addAction(QStringLiteral("关闭"), this, &QDialog::reject);
    exit->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(Toolbar1);

    // the title on its banner
    lblTitle = new QLabel(QStringLiteral("打印模板设置"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setContentsMargins(16, 10, 16, 10);
    lblTitle->setAutoFillBackground(true);
    QPalette banner = lblTitle->palette();
    banner.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
    banner.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(banner);
    layout->addWidget(lblTitle);

    vsf1 = new ui::ListGrid(this);
    vsf1->setObjectName(QStringLiteral("vsf1"));
    layout->addWidget(vsf1, 1);
    vsf1->setCols(6);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const struct {
        const char* header;
        int width;
    } columns[] = {{"类别ID", 900}, {"单据名称", 2370}, {"文件名称", 2490}, {"模板名称", 1905}, {"是否默认打印", 1980}, {"", 900}};
    for (int c = 0; c < 6; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(columns[c].header));
        vsf1->setColWidth(c, columns[c].width);
        vsf1->setColAlignment(c, ui::Align::LeftCenter);
    }
    vsf1->setColAlignment(kDefault, ui::Align::CenterCenter);
    vsf1->setColHidden(kId, true);
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& p, int) { mnuModule->exec(p); });

    stb1 = new QStatusBar(this);
    layout->addWidget(stb1);

    getBillPrintModule();
    vsf1->setRowHeight(0, 350);
}

QAction* frmBillPrint::action(const QString& caption) const
{
    for (QMenu* m : {mnuFile, mnuModule})
        for (QAction* a : m->actions())
            if (a->text() == caption)
                return a;
    return nullptr;
}

void frmBillPrint::warn(const QString& text)
{
    ui::warn(this, ctx_.title, text);
}

bool frmBillPrint::hasTemplates() const
{
    return vsf1->rows() > vsf1->fixedRows();
}

int frmBillPrint::currentRow() const
{
    const int r = vsf1->row();
    return hasTemplates() && r >= vsf1->fixedRows() && r < vsf1->rows() ? r : 0;
}

bool frmBillPrint::getBillPrintModule()
{
    vsf1->setRows(1);
    vsf1->setColHidden(kType, true);
    auto session = ctx_.open(this);
    if (!session)
        return false;
    QVector<TemplateLine> lines;
    if (!session.run([&](db::Connection& c) { lines = readTemplateList(c); }, ui::Icon::Warning))
        return false;
    session.close();
    vsf1->setRows(1 + int(lines.size()));
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (int i = 0; i < lines.size(); ++i) {
        const TemplateLine& l = lines[i];
        const int r = i + 1;
        vsf1->setText(r, kType, QString::number(l.typeId));
        vsf1->setText(r, kBillName, l.billName);
        vsf1->setText(r, kFileName, l.fileName);
        vsf1->setText(r, kReportName, l.reportName);
        vsf1->setText(r, kDefault, defaultFlagText(l.isDefault));
        vsf1->setText(r, kId, QString::number(l.id));
        vsf1->setCellBorder({r, 0, r, vsf1->cols() - 1}, buttonFace, ui::BorderTop);
    }
    if (!lines.isEmpty()) {
        const int last = int(lines.size());
        vsf1->setRow(last);
        vsf1->selectRows(last, last);
    }
    return true;
}

bool frmBillPrint::setDefault()
{
    if (!ui::ask(this, ctx_.title, QStringLiteral("确定要设置吗?")))
        return false;
    const int row = currentRow();
    if (row == 0)
        return false;
    const qint64 id = vsf1->text(row, kId).toLongLong();
    const int typeId = vsf1->text(row, kType).toInt();
    {
        auto session = ctx_.open(this);
        if (!session)
            return false;
        bool set = false;
        if (!session.run([&](db::Connection& c) { set = setDefaultTemplate(c, id, typeId); }, ui::Icon::Warning))
            return false;
        session.close();
        if (!set) {
            warn(QString::fromUtf8(kTemplateGone));
            return false;
        }
    }
    getBillPrintModule();
    if (row < vsf1->rows()) {
        vsf1->setRow(row);
        vsf1->selectRows(row, row);
    }
    ui::info(this, ctx_.title, QStringLiteral("设置成功！"));
    return true;
}

int frmBillPrint::rowToRead()
{
    if (!hasTemplates())
        return 0;
    const int row = currentRow();
    if (row == 0)
        warn(QStringLiteral("请选择要导出的模板文件!"));
    return row;
}

std::optional<TemplateRow> frmBillPrint::readTemplateOf(int row)
{
    const qint64 id = vsf1->text(row, kId).toLongLong();
    std::optional<TemplateRow> t;
    {
        auto session = ctx_.open(this);
        if (!session) {
            warn(QStringLiteral("数据库连接失败!"));
            return std::nullopt;
        }
        if (!session.run([&](db::Connection& c) { t = readTemplateRow(c, id); }, ui::Icon::Warning))
            return std::nullopt;
    }
    if (!t)
        warn(QString::fromUtf8(kTemplateGone));
    return t;
}

bool frmBillPrint::exportTemplate()
{
    const int row = rowToRead();
    if (row == 0)
        return false;
    const QString path = ui::askSaveFile(this, kFilter, QStringLiteral("grf"), vsf1->text(row, kFileName));
    if (path.trimmed().isEmpty())
        return false;
    const std::optional<TemplateRow> t = readTemplateOf(row);
    if (!t)
        return false;
    QString error;
    if (!report::writeTemplateBytes(t->content, path, &error)) {
        warn(error);
        return false;
    }
    ui::info(this, ctx_.title, QStringLiteral("模板导出成功!"));
    return true;
}

bool frmBillPrint::replaceTemplate()
{
    const int row = currentRow();
    if (row == 0)
        return false;
    const QString path = ui::askOpenFile(this, QString(), kFilter, vsf1->text(row, kFileName));
    if (path.trimmed().isEmpty())
        return false;
    const qint64 id = vsf1->text(row, kId).toLongLong();
    auto session = ctx_.open(this);
    if (!session)
        return false;
    // the file is read whole before the row is touched
    const report::TemplateBytes file = report::readTemplateBytes(path);
    if (!file.ok()) {
        session.close();
        warn(file.error);
        return false;
    }
    const QString fileName = QFileInfo(path).fileName();
    bool replaced = false;
    if (!session.run([&](db::Connection& c) { replaced = replaceTemplateFile(c, id, fileName, file.bytes); },
                     ui::Icon::Warning))
        return false;
    session.close();
    if (!replaced) {
        warn(QString::fromUtf8(kTemplateGone));
        return false;
    }
    ui::info(this, ctx_.title, QStringLiteral("模板文件替换成功!"));
    return true;
}

std::unique_ptr<report::TemplateDesignWindow> frmBillPrint::designWindow()
{
    const int row = rowToRead();
    if (row == 0)
        return nullptr;
    const std::optional<TemplateRow> t = readTemplateOf(row);
    if (!t)
        return nullptr;
    auto w = frmUserDesign(ctx_, t->content, this);
    if (!w)
        return nullptr;
    handOver().gTemplateId = t->id;
    handOver().gTemplateTypeId = t->typeId;
    return w;
}

void frmBillPrint::design()
{
    if (auto w = designWindow())
        w->exec();
}

} // namespace qz::billprint
