/*
 * Edits margins, orientation and preview zoom. The constructor builds the window and fills it from
 * the store; OK then checks all margins before it applies or stores anything, gives the sheet
 * twips and the store inches. The margin boxes and the parsed values both run left, right, top,
 * bottom, and the code relies on that order by index.
 */
#include "components/self-reports/pagesetup.h"

#include "components/self-reports/frmpreview.h"
#include "components/self-reports/headerfooter.h"
#include "platform/report/pagesetup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz::selfreports {

namespace {

// What a masked margin box displays while no digit is typed.
const QString kEmptyMargin = QStringLiteral("_.__");
const Decimal kTwipsPerInch(1440);

} // namespace

pagesetup::pagesetup(PrintTarget target, QWidget* parent) : QDialog(parent), target_(target)
{
    setObjectName(QStringLiteral("pagesetup"));
    setWindowTitle(QStringLiteral("页面设置"));

    auto* direction = new QGroupBox(QStringLiteral("页面方向"), this);
    auto* dl = new QHBoxLayout(direction);
    porientation[0] = new QRadioButton(QStringLiteral("纵向"), direction);
    porientation[1] = new QRadioButton(QStringLiteral("横向"), direction);
    porientation[0]->setChecked(true);
    dl->addWidget(porientation[0]);
    dl->addWidget(porientation[1]);

    auto* margins = new QGroupBox(QStringLiteral("页边距(inch)"), this);
    auto* ml = new QGridLayout(margins);
    const char* labels[] = {"左:", "右:", "上:", "下:"};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = new QLineEdit(margins);
        // The 0 places are optional digits and blanks show as underscores; the single digit before
        // the point limits a margin to 9.99 inches.
        box->setInputMask(QStringLiteral("0.00;_"));
        pagemargin[size_t(i)] = box;
        ml->addWidget(new QLabel(QString::fromUtf8(labels[i]), margins), i / 2, (i % 2) * 2);
        ml->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }

    auto* header = new QGroupBox(QStringLiteral("页眉 / 页脚 显示"), this);
    auto* hl = new QHBoxLayout(header);
    Command1 = new QPushButton(QStringLiteral("改变页眉页脚"), header);
    hl->addWidget(Command1);

    auto* zoom = new QGroupBox(QStringLiteral("缩放比例"), this);
    auto* zl = new QHBoxLayout(zoom);
    Combo1 = new QComboBox(zoom);
    zl->addWidget(new QLabel(QStringLiteral("比例:"), zoom));
    zl->addWidget(Combo1);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    QHBoxLayout* buttons = ui::buttonRow({cmdXPOK, cmdXPClose});
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(direction);
    lay->addWidget(margins);
    lay->addWidget(header);
    lay->addWidget(zoom);
    lay->addLayout(buttons);

    connect(cmdXPOK, &QPushButton::clicked, this, &pagesetup::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &pagesetup::cmdXPClose_Click);
    connect(Command1, &QPushButton::clicked, this, &pagesetup::Command1_Click);

    // Opening.
    getReportInfo();
    Combo1->addItems(zoomEntries());
    Combo1->setCurrentIndex(target_.store.zoomIndex());
}

void pagesetup::getReportInfo()
{
    const std::optional<StoredPageSetup> s = target_.store.readPageSetup(this);
    // Without a stored setup the margin boxes stay blank and portrait stays checked, as the
    // constructor left them.
    if (!s)
        return;
    const Decimal values[] = {s->left, s->right, s->top, s->bottom};
    for (int i = 0; i < 4; ++i)
        pagemargin[size_t(i)]->setText(values[i].toString(2));
    porientation[s->portrait ? 0 : 1]->setChecked(true);
}

bool pagesetup::cmdXPOK_Click()
{
    for (QLineEdit* box : pagemargin) {
        const QString shown = box->displayText().trimmed();
        if (shown.isEmpty() || shown == kEmptyMargin) {
            ui::warn(this, target_.store.title(), QStringLiteral("请输入数定类型!"));
            box->setFocus();
            return false;
        }
    }
    Decimal inches[4];
    for (int i = 0; i < 4; ++i) {
        QString shown = pagemargin[size_t(i)]->displayText();
        // displayText keeps the blanks that text() would leave out, so each digit keeps its place:
        // 1._5 becomes 1.05, not 1.5.
        shown.replace(QLatin1Char('_'), QLatin1Char('0'));
        pagemargin[size_t(i)]->setText(shown);
        inches[i] = Decimal::parse(shown).value_or(Decimal());
    }
    // 0.75 inch gives 0.75 * 1440 = 1080 twips; 1.27 inch gives 1828.8, rounded to 1829.
    auto twips = [&](const Decimal& d) { return int((d * kTwipsPerInch).rounded(0).units() / 1000000); };
    // The sheet prints on A4: margins that leave nothing of it are refused
    // before anything is applied or stored.
    report::PageSetup paper;
    // The orientation has to be set before paperTwips is asked, since it decides which side of the
    // paper is the width.
    paper.orientation = porientation[0]->isChecked() ? 0 : 1;
    const QSizeF room = paper.paperTwips();
    // Width and height are tested apart, with zeros for the other pair, so that the focus can go
    // to the left box or the top box according to the direction that fails. If both fail, the left
    // box gets it.
    const bool across = report::marginsLeaveRoom(room, twips(inches[0]), twips(inches[1]), 0, 0);
    if (!across || !report::marginsLeaveRoom(room, 0, 0, twips(inches[2]), twips(inches[3]))) {
        ui::warn(this, target_.store.title(), report::marginsTooLargeText());
        pagemargin[across ? 2 : 0]->setFocus();
        return false;
    }
    getZoom(short(Combo1->currentIndex()));
    sheet::PrintSettings& p = target_.book.printSettings();
    p.marginTop = twips(inches[2]);
    p.marginBottom = twips(inches[3]);
    p.marginLeft = twips(inches[0]);
    p.marginRight = twips(inches[1]);
    p.portrait = porientation[0]->isChecked();
    target_.store.keepZoomIndex(Combo1->currentIndex(), true);
    // The fields are filled by position in the order top, bottom, left, right, unlike inches; a
    // swap would still compile and store the wrong margins.
    target_.store.writePageSetup(this, StoredPageSetup{inches[2], inches[3], inches[0], inches[1], p.portrait});
    accept();
    return true;
}

// Cancel too hands the zoom index to the store, with false where OK passes true; margins and
// orientation are dropped.
void pagesetup::cmdXPClose_Click()
{
    target_.store.keepZoomIndex(Combo1->currentIndex(), false);
    reject();
}

// The editor saves into the same target on its own, so header and footer texts saved there stay
// even when this window is cancelled.
void pagesetup::Command1_Click()
{
    showHeaderFooter(target_, this);
}

void showPageSetup(PrintTarget target, QWidget* parent)
{
    pagesetup w(target, parent);
    w.exec();
}

} // namespace qz::selfreports
