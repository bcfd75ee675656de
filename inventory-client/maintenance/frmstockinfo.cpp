/*
 * Shows and saves the company card and the inventory options, and starts the two steps that end or
 * undo the initialisation. The constructor sets defaults, connects the buttons and only then
 * loads, so that stored values override defaults and pass through the connected rules. Some values
 * come from the stored settings, others from the login context, which also tells whether the
 * initialisation has ended. Confirming checks the tax rate, puts the colours into the context,
 * saves and closes the window; the initialisation buttons act at once and do not wait for it.
 */
#include "inventory-client/maintenance/frmstockinfo.h"

#include "common/ui/navpane.h"
#include "database/systeminfo.h"
#include "inventory-client/maintenance/initstock.h"
#include "inventory-client/maintenance/stockinfo.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/frmmain.h"
#include "platform/ui/colordialog.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::inventory {

namespace si = database::sysinfo;

// Light yellow and light cyan. They stay in force while the context holds no usable colour text,
// and confirming then writes them out like chosen colours.
const QColor frmStockInfo::kDesignedColour1 = QColor(255, 255, 192);
const QColor frmStockInfo::kDesignedColour2 = QColor(192, 255, 255);

namespace {

// A UTF-8 literal, so each use converts it with fromUtf8. The constructor shows it alone; a
// successful load adds the start year and period.
constexpr char kStartCaption[] = "账套启用年份及期间：";

void paint(QLabel* box, const QColor& c)
{
    // A label does not fill its own background by default, so without this the palette colour
    // would not show.
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, c);
    box->setPalette(pal);
}

} // namespace

frmStockInfo::frmStockInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("账套信息设置"));
    ui::fixedDialog(this);

    SSTab1 = new QTabWidget(this);

    // 1: the company card.
    auto* card = new QWidget;
    auto* cardForm = new QFormLayout(card);
    const char* labels[] = {"单位名称：", "地址：", "联系电话：", "联系人：", "邮政编码：", "电子邮件："};
    // The order of the labels is the order of the company fields in both load and save.
    // kStockInfoFields must not exceed the number of labels, since it bounds the index into them.
    for (int i = 0; i < kStockInfoFields; ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("txt%1").arg(i));
        txt << e;
        cardForm->addRow(QString::fromUtf8(labels[i]), e);
        ui::enterMovesNext(e);
    }
    SSTab1->addTab(card, QStringLiteral("账套基本信息"));

    // 2: the periods and the initialisation.
    auto* periods = new QWidget;
    auto* periodsLayout = new QVBoxLayout(periods);
    Label9 = new QLabel;
    Label7 = new QLabel(QString::fromUtf8(kStartCaption));
    cmdStart = new QPushButton(QStringLiteral("结束初始化(&S)"));
    cmdUnInit = new QPushButton(QStringLiteral("反初始化(&U)"));
    periodsLayout->addWidget(Label9);
    periodsLayout->addWidget(Label7);
    periodsLayout->addLayout(ui::buttonRow({cmdStart, cmdUnInit}));
    periodsLayout->addStretch();
    SSTab1->addTab(periods, QStringLiteral("账套参数设置"));

    // 3: the options.
    auto* options = new QWidget;
    auto* optionsLayout = new QGridLayout(options);
    opt << new QCheckBox(QStringLiteral("入库单价采用移动加权平均法")) << new QCheckBox(QStringLiteral("单据编号可以修改"));
    txtZeroNumber = new QLineEdit;
    // Only the digits 0 to 6 are taken.
    txtZeroNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-6]*")),
                                                                txtZeroNumber));
    OptNumber = new QRadioButton(QStringLiteral("代码"));
    OptName = new QRadioButton(QStringLiteral("名称"));
    OptNumber->setChecked(true);
    txtTax = new QLineEdit;
    txtTax->setMaxLength(6);
    pic1 = new QLabel;
    pic2 = new QLabel;
    for (QLabel* p : {pic1, pic2}) {
        p->setFixedSize(48, 20);
        p->setFrameShape(QFrame::Box);
        p->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the dialog watches the mouse events of both boxes in
        // eventFilter.
        p->installEventFilter(this);
    }
    setColour1(kDesignedColour1);
    setColour2(kDesignedColour2);
    chkAutoAdd = new QCheckBox(QStringLiteral("自动填补断号"));
    chkFJC = new QCheckBox(QStringLiteral("允许负结存"));
    // This and the ticks set below are defaults; a setting missing from the stored codes leaves
    // its box as set here.
    chkFJC->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("只能修改本人录入的单据"));
    Check1->setChecked(true);
    chkTip = new QCheckBox(QStringLiteral("F7提示"));
    chkTip->setChecked(true);

    // One counter places every line: a caption uses row as it is and the field beside it moves it
    // on. The six check boxes take rows 0 to 5, so the decimals caption and its field share row 6.
    int row = 0;
    optionsLayout->addWidget(opt[0], row++, 0, 1, 2);
    optionsLayout->addWidget(opt[1], row++, 0, 1, 2);
    optionsLayout->addWidget(chkAutoAdd, row++, 0, 1, 2);
    optionsLayout->addWidget(chkFJC, row++, 0, 1, 2);
    optionsLayout->addWidget(Check1, row++, 0, 1, 2);
    optionsLayout->addWidget(chkTip, row++, 0, 1, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("数量小数点位数：")), row, 0);
    optionsLayout->addWidget(txtZeroNumber, row++, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(OptNumber);
    search->addWidget(OptName);
    optionsLayout->addWidget(new QLabel(QStringLiteral("核算项目查询条件：")), row, 0);
    optionsLayout->addLayout(search, row++, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("税率：")), row, 0);
    optionsLayout->addWidget(txtTax, row++, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("结果窗体汇总行颜色:")), row, 0);
    optionsLayout->addWidget(pic1, row++, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("报表小计背景色:")), row, 0);
    optionsLayout->addWidget(pic2, row++, 1);
    SSTab1->addTab(options, QStringLiteral("系统参数设置"));

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"));
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    // Tabs count from 0, so the window opens on the third one, the system parameters.
    SSTab1->setCurrentIndex(2);

    // "单据编号可以修改" and "自动填补断号" exclude each other.
    connect(opt[1], &QCheckBox::toggled, this, [this](bool on) {
        // Only switching on clears the other box. The clearing raises toggled(false) there, which
        // does nothing, so the two handlers cannot chase each other, and both boxes may be off.
        if (on)
            chkAutoAdd->setChecked(false);
    });
    connect(chkAutoAdd, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            opt[1]->setChecked(false);
    });
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdUnInit, &QPushButton::clicked, this, [this] { cmdUnInit_Click(); });

    const LoginContext& ctx = app().ctx;
    // The tip option is taken from the context, not from the codes loadStockInfo reads, and
    // replaces the default tick above.
    chkTip->setChecked(ctx.gIsShowTip);
    followInit();
    // Has to follow the connections above, because loading relies on the toggled handlers to
    // settle the two exclusive options.
    cmdXPOK->setEnabled(loadStockInfo());
    // Empty or unreadable colour text is passed over, which keeps the designed colour. The same
    // holds for the second box.
    if (const QColor c = colourFromText(ctx.gColor1); !ctx.gColor1.isEmpty() && c.isValid())
        setColour1(c);
    if (const QColor c = colourFromText(ctx.gColor2); !ctx.gColor2.isEmpty() && c.isValid())
        setColour2(c);
}

void frmStockInfo::setColour1(const QColor& c)
{
    // The member is what ok saves and the label only shows it, so both are set together here.
    colour1_ = c;
    paint(pic1, c);
}

void frmStockInfo::setColour2(const QColor& c)
{
    colour2_ = c;
    paint(pic2, c);
}

void frmStockInfo::followInit()
{
    // Exactly one of the two buttons is enabled: the undo when gIsInit is not 0, the ending when
    // it is 0.
    const bool ended = app().ctx.gIsInit != 0;
    cmdStart->setEnabled(!ended);
    cmdUnInit->setEnabled(ended);
}

bool frmStockInfo::loadStockInfo()
{
    const LoginContext& ctx = app().ctx;
    StockInfoData d;
    // The qualified name is needed: the member function of the same name hides the free routine
    // inside this class.
    const bool loaded = qz::inventory::loadStockInfo(this, d);
    // The card as far as it was read; after a failure the rest keeps its
    // designed values.
    for (int i = 0; i < d.company.size() && i < txt.size(); ++i)
        txt[i]->setText(d.company.at(i));
    if (!loaded)
        return false;
    // Without a calendar the search choice stays on 代码 and the tax field stays empty here, to be
    // filled from the context further down. The remaining options are read in either case.
    if (!d.calendarFound) {
        Label9->setText(QStringLiteral("当前账套未结束初始化"));
        QPalette pal = Label9->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        Label9->setPalette(pal);
    } else {
        Label9->setText(QStringLiteral("当前账套为： ") + QString::number(ctx.gCurrentYear) + QStringLiteral("年第") +
                        QString::number(ctx.gCurrentPeriod) + QStringLiteral("期"));
        if (d.codes.contains(si::kInventoryItemSearch) &&
            database::settingNumber(d.codes.value(si::kInventoryItemSearch)) == 1)
            OptName->setChecked(true);
        if (d.codes.contains(si::kInventoryTaxRate))
            txtTax->setText(d.codes.value(si::kInventoryTaxRate));
    }
    Label7->setText(QString::fromUtf8(kStartCaption) + QStringLiteral(" ") + QString::number(ctx.gStartYear) +
                    QStringLiteral("年第") + QString::number(ctx.gStartPeriod) + QStringLiteral("期"));
    // A flag counts as set only when its number is exactly 1; other values clear the box. Each
    // caller tests contains first, so a missing code is not taken for a cleared one.
    auto flag = [&](int code) { return database::settingNumber(d.codes.value(code)) == 1; };
    // In code order, so that the exclusion of 7 and 19 leaves 19 when both are set.
    if (d.codes.contains(si::kInventoryAverageInPrice))
        opt[0]->setChecked(flag(si::kInventoryAverageInPrice));
    if (d.codes.contains(si::kInventoryBillNoEditable))
        opt[1]->setChecked(flag(si::kInventoryBillNoEditable));
    if (d.codes.contains(si::kInventoryDecimals))
        txtZeroNumber->setText(d.codes.value(si::kInventoryDecimals));
    // With codes 7 and 19 both set, opt[1] is ticked first; ticking chkAutoAdd then fires its
    // handler, which clears opt[1].
    if (d.codes.contains(si::kInventoryRefillBillNo))
        chkAutoAdd->setChecked(flag(si::kInventoryRefillBillNo));
    if (d.codes.contains(si::kInventoryNegativeStock))
        chkFJC->setChecked(flag(si::kInventoryNegativeStock));
    if (d.codes.contains(si::kInventoryOwnBillsOnly))
        Check1->setChecked(flag(si::kInventoryOwnBillsOnly));
    followInit();
    // Covers both a missing calendar and a missing or empty stored rate. Up to 15 significant
    // digits are written without padding, so 17 gives 17 and 0.17 gives 0.17.
    if (txtTax->text().isEmpty())
        txtTax->setText(QString::number(ctx.fTax1, 'g', 15));
    return loaded;
}

bool frmStockInfo::ok()
{
    auto& a = app();
    // Checked before anything is written, so a refused rate leaves the context colours and the
    // stored data as they were.
    const QString refusal = taxRefusal(txtTax->text());
    if (!refusal.isEmpty()) {
        ui::warn(this, a.msgTitle, refusal);
        txtTax->setFocus();
        return false;
    }
    a.ctx.gColor1 = colourText(colour1_);
    a.ctx.gColor2 = colourText(colour2_);
    StockInfoSave v;
    // Fields are appended in card order, the same order in which loadStockInfo fills txt.
    for (QLineEdit* e : txt)
        v.company << e->text();
    v.tax = txtTax->text();
    v.decimals = txtZeroNumber->text();
    v.averageInPrice = opt[0]->isChecked();
    v.billNoEditable = opt[1]->isChecked();
    v.byName = OptName->isChecked();
    v.colour1 = a.ctx.gColor1;
    v.colour2 = a.ctx.gColor2;
    v.refillBillNo = chkAutoAdd->isChecked();
    v.negativeStock = chkFJC->isChecked();
    v.ownBillsOnly = Check1->isChecked();
    v.showTip = chkTip->isChecked();
    if (!saveStockInfo(this, v))
        return false;
    accept();
    return true;
}

void frmStockInfo::pickColour(int box)
{
    // No value comes back when no colour was chosen, and the box then keeps its colour. The number
    // goes through text so that the conversion is the one used for the colours in the context.
    if (const std::optional<qint32> c = ui::chooseColor(this)) {
        const QColor colour = colourFromText(QString::number(*c));
        box == 1 ? setColour1(colour) : setColour2(colour);
    }
}

void frmStockInfo::cmdStart_Click()
{
    // On false nothing is announced and the buttons stay as they are.
    if (!endInitStock(this))
        return;
    ui::info(this, app().msgTitle, QStringLiteral("账套已经结束初始化！"));
    initialisationChanged(true);
    // Comes last because it reads gIsInit from the context, which must already show the new state.
    // The same order holds in cmdUnInit_Click.
    followInit();
}

void frmStockInfo::cmdUnInit_Click()
{
    if (!unInitStock(this))
        return;
    ui::info(this, app().msgTitle, QStringLiteral("反初始化成功！"));
    initialisationChanged(false);
    followInit();
}

bool frmStockInfo::eventFilter(QObject* o, QEvent* e)
{
    // Acts on the release of whichever mouse button and consumes it; all other events go on to the
    // base class.
    if (e->type() == QEvent::MouseButtonRelease && (o == pic1 || o == pic2)) {
        pickColour(o == pic1 ? 1 : 2);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void openStockInfo(QWidget* parent)
{
    {
        // The inner block destroys the window before the panel is touched.
        frmStockInfo w(parent);
        w.exec();
    }
    // The panel's link 结束初始化 follows a step taken in the window.
    if (auto* main = qobject_cast<frmMain*>(parent))
        if (common::NavEntry* link = main->panelEntry(QStringLiteral("lbl16"), 10))
            link->setVisible(app().ctx.gIsInit == 0);
}

} // namespace qz::inventory
