/*
 * Builds the print settings dialog by hand, shows one print type's stored header, footer and title
 * settings and writes them back. The constructor creates every widget before it calls
 * loadPrintParam, because loading writes into all boxes and lists. OK runs savePrintParam, then
 * the rebuild callback, then accept. The window hands its values to ledger::savePrintParam as
 * plain texts; font sizes and the title distance are checked when readPrintParam reads them again.
 */
#include "components/ledger-reports/shared/frmreportprintsetup.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/printsettings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qz::ledger {

namespace {

// The same limits that printFontSize accepts, so a whole size read from the database has an entry.
constexpr int kFirstSize = 5, kLastSize = 72;

// A size as the lists show it: the number after one blank.
QString sizeEntry(double size)
{
    // QString::number writes 12.0 as "12", so a whole size gives " 12". The blank is stored along
    // with the number and trimmed again on reading.
    return QLatin1Char(' ') + QString::number(size);
}

// Selects the first entry equal to the font name; none when there is none.
void selectFont(QComboBox* list, const QString& name)
{
    // findText answers -1 for an unknown name, and index -1 clears the selection. A name that
    // differs only in case counts as unknown.
    list->setCurrentIndex(list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Selects the entry of the size; none when the list has none.
void selectSize(QComboBox* list, double size)
{
    // A size of 10.5 passes the check on reading but gives " 10.5", which the list lacks, so
    // nothing is selected.
    list->setCurrentIndex(list->findText(sizeEntry(size), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

// The callback is kept as long as the dialog and runs from ok(), so whatever it captures must
// still exist then. It may be empty.
FrmReportPrintSetup::FrmReportPrintSetup(int printType, std::function<void()> rebuild, QWidget* parent)
    : QDialog(parent), printType_(printType), rebuild_(std::move(rebuild))
{
    setObjectName(QStringLiteral("frmReportPrintSetup"));
    setWindowTitle(QStringLiteral("打印设置"));
    ui::fixedDialog(this);

    // Registers the box under its index, which is how txt() finds it. The indexes used are 4 to
    // 10; slots 0 to 3 stay null.
    auto edit = [this](int index) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txt(%1)").arg(index));
        txt_[size_t(index)] = e;
        return e;
    };
    auto list = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        return c;
    };
    // Labels go to columns 0, 2 and 4, boxes to 1, 3 and 5. With first = 4 the boxes are 4, 5 and
    // 6; with first = 7 they are 7, 8 and 9.
    auto threeTexts = [&](QGridLayout* g, int first) {
        const char* const labels[] = {"左：", "中：", "右："};
        for (int i = 0; i < 3; ++i) {
            g->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), 0, 2 * i);
            g->addWidget(edit(first + i), 0, 2 * i + 1);
        }
    };

    auto* header = new QGroupBox(QStringLiteral("页眉"), this);
    auto* hg = new QGridLayout(header);
    threeTexts(hg, 4);
    list1 = list("list1");
    list2 = list("list2");
    hg->addWidget(new QLabel(QStringLiteral("字体："), this), 1, 0);
    // Spans columns 1 to 3, which puts the size label and list into columns 4 and 5, below the
    // right-hand text.
    hg->addWidget(list1, 1, 1, 1, 3);
    hg->addWidget(new QLabel(QStringLiteral("字号："), this), 1, 4);
    hg->addWidget(list2, 1, 5);

    auto* footer = new QGroupBox(QStringLiteral("页脚"), this);
    threeTexts(new QGridLayout(footer), 7);

    auto* title = new QGroupBox(QStringLiteral("标题"), this);
    auto* tg = new QGridLayout(title);
    Combo1 = list("Combo1");
    Combo2 = list("Combo2");
    tg->addWidget(new QLabel(QStringLiteral("字体："), this), 0, 0);
    tg->addWidget(Combo1, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("字号："), this), 0, 2);
    tg->addWidget(Combo2, 0, 3);
    tg->addWidget(new QLabel(QStringLiteral("上边距："), this), 0, 4);
    tg->addWidget(edit(10), 0, 5);

    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPOK->setObjectName(QStringLiteral("cmdXPOK"));
    cmdXPOK->setDefault(true);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    cmdXPClose->setObjectName(QStringLiteral("cmdXPClose"));
    connect(cmdXPOK, &QPushButton::clicked, this, &FrmReportPrintSetup::ok);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(footer);
    layout->addWidget(title);
    layout->addStretch();
    layout->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));

    // Each axis uses its own resolution: at 96 dpi this is 481 by 297 pixels. expandedTo enlarges
    // it where the layout needs more room.
    const QSize size(ui::twipsToPixels(7215, logicalDpiX()), ui::twipsToPixels(4455, logicalDpiY()));
    resize(size.expandedTo(sizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    // The result is not needed here: after a failed read the dialog still opens, with empty boxes
    // and no selections.
    loadPrintParam();
}

QLineEdit* FrmReportPrintSetup::txt(int index) const
{
    // The range is tested before the cast, so a negative index gives nullptr too.
    return index >= 4 && index <= 10 ? txt_[size_t(index)] : nullptr;
}

bool FrmReportPrintSetup::loadPrintParam()
{
    const QStringList fonts = QFontDatabase::families();
    // Cleared first, so that a second call does not double the entries.
    list1->clear();
    Combo1->clear();
    list1->addItems(fonts);
    Combo1->addItems(fonts);
    QStringList sizes;
    for (int s = kFirstSize; s <= kLastSize; ++s)
        sizes << sizeEntry(s);
    list2->clear();
    Combo2->clear();
    list2->addItems(sizes);
    Combo2->addItems(sizes);
    // Filling an empty combo box selects its first entry. This takes that back, so a failed read
    // does not leave the first font looking like a stored choice.
    for (QComboBox* c : {list1, list2, Combo1, Combo2})
        c->setCurrentIndex(-1);

    auto s = state().scope(this);
    if (!s)
        return false;
    PrintParam p;
    // Reads into a local value; the boxes are touched only after the read succeeded.
    if (!s.run([&](db::Connection& c) { p = readPrintParam(c, printType_); }))
        return false;
    s.close();
    // The order must match the boxes 4 to 9, since the loop pairs them by position.
    const QString texts[] = {p.headerLeft, p.headerMiddle, p.headerRight, p.footerLeft, p.footerMiddle, p.footerRight};
    for (int i = 0; i < 6; ++i)
        txt(4 + i)->setText(texts[i]);
    txt(10)->setText(QString::number(p.titleTop));
    selectFont(list1, p.headerFontName);
    selectSize(list2, p.headerFontSize);
    selectFont(Combo1, p.titleFontName);
    selectSize(Combo2, p.titleFontSize);
    return true;
}

bool FrmReportPrintSetup::savePrintParam()
{
    const PrintParam defaults;
    // A list without a selection stores an empty font name, or the default size.
    auto sizeText = [](const QComboBox* list, double fallback) {
        // The default goes through sizeEntry too, so it is stored in the same form as a chosen
        // entry.
        return list->currentIndex() >= 0 ? list->currentText() : sizeEntry(fallback);
    };
    // An empty name is turned back into the default font by readPrintParam.
    auto fontText = [](const QComboBox* list) { return list->currentIndex() >= 0 ? list->currentText() : QString(); };
    PrintParamTexts t;
    t.headerLeft = txt(4)->text();
    t.headerMiddle = txt(5)->text();
    t.headerRight = txt(6)->text();
    t.footerLeft = txt(7)->text();
    t.footerMiddle = txt(8)->text();
    t.footerRight = txt(9)->text();
    t.titleTop = txt(10)->text();
    t.headerFontName = fontText(list1);
    t.headerFontSize = sizeText(list2, defaults.headerFontSize);
    t.titleFontName = fontText(Combo1);
    t.titleFontSize = sizeText(Combo2, defaults.titleFontSize);
    auto s = state().scope(this);
    if (!s)
        return false;
    // The namespace is needed: inside the class the plain name would find this method and not the
    // function that writes the row.
    return s.run([&](db::Connection& c) { ledger::savePrintParam(c, printType_, t); });
}

void FrmReportPrintSetup::ok()
{
    // Storing comes first because a rebuild through printGridAs or printGrid1As reads the settings
    // from the database.
    savePrintParam();
    if (rebuild_)
        rebuild_();
    accept();
}

} // namespace qz::ledger
