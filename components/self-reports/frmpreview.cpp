/*
 * Shows a workbook as printed pages and keeps the page buttons and the page label in step with the
 * page shown. Each layout makes a new SheetPrintout from the target's workbook, so changed
 * settings or cells reach the preview through relayout. Page changes come back from the preview
 * widget as a signal that ends in UpdatePageCount. One module pointer names the current preview,
 * which lets getZoom act on it without being handed a window.
 */
#include "components/self-reports/frmpreview.h"

#include "components/self-reports/pagesetup.h"
#include "components/self-reports/printdlg.h"
#include "platform/report/printpreview.h"
#include "platform/sheet/view/sheetprint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qz::selfreports {

namespace {

// Not owned: the constructor and each activation set it, and the destructor clears it. With two
// windows alive, the one last built or activated counts.
frmPreview* openPreview = nullptr;

struct ZoomEntry {
    const char* text;
    report::PrintPreview::ViewMode mode;
    int percent; // the percentage view
    int across, down; // the multiple-page view
};
using Mode = report::PrintPreview::ViewMode;
// The position in this table is the index that getZoom takes and the order zoomEntries lists, so
// moving an entry changes what an index means. Index 5 is "25%" and index 12 is "Four Pages", two
// across and two down.
const ZoomEntry kZoom[] = {
    {"200%", Mode::Percentage, 200, 0, 0},      {"150%", Mode::Percentage, 150, 0, 0},
    {"100%", Mode::Percentage, 100, 0, 0},      {"75%", Mode::Percentage, 75, 0, 0},
    {"50%", Mode::Percentage, 50, 0, 0},        {"25%", Mode::Percentage, 25, 0, 0},
    {"10%", Mode::Percentage, 10, 0, 0},        {"Page Width", Mode::PageWidth, 0, 0, 0},
    {"Page Height", Mode::PageHeight, 0, 0, 0}, {"Whole Page", Mode::WholePage, 0, 0, 0},
    {"Two Pages", Mode::MultiplePages, 0, 2, 1}, {"Three Pages", Mode::MultiplePages, 0, 3, 1},
    {"Four Pages", Mode::MultiplePages, 0, 2, 2}, {"Six Pages", Mode::MultiplePages, 0, 3, 2},
};

} // namespace

QStringList zoomEntries()
{
    QStringList out;
    for (const ZoomEntry& z : kZoom)
        out << QString::fromLatin1(z.text);
    return out;
}

// A percentage goes through setZoom alone, while the other entries set a view mode; the page grid
// is passed on just for the multiple-page ones. Index 1 sets 150 percent, index 13 a grid three
// across and two down.
void getZoom(short index)
{
    if (index < 0 || index >= short(std::size(kZoom)) || !openPreview)
        return;
    report::PrintPreview& p = *openPreview->fpsp1;
    const ZoomEntry& z = kZoom[index];
    if (z.mode == Mode::Percentage) {
        p.setZoom(z.percent);
    } else {
        p.setViewMode(z.mode);
        if (z.mode == Mode::MultiplePages) {
            p.setPagesAcross(z.across);
            p.setPagesDown(z.down);
        }
    }
}

frmPreview* frmPreview::shown()
{
    return openPreview;
}

frmPreview::frmPreview(PrintTarget target, QWidget* parent, PreviewOptions options)
    : QDialog(parent), target_(target), options_(std::move(options))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(options_.caption);
    // An invalid colour leaves the inherited palette alone; a valid one also needs the background
    // filled for it to show.
    if (options_.backColor.isValid()) {
        QPalette back = palette();
        back.setColor(QPalette::Window, options_.backColor);
        setPalette(back);
        setAutoFillBackground(true);
    }
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1000, 700);
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* caption, const char* tip, QStyle::StandardPixmap picture) {
        auto* b = new QPushButton(this);
        if (options_.pictureButtons) {
            b->setIcon(style()->standardIcon(picture));
            b->setToolTip(QString::fromLatin1(tip));
            b->setFlat(true);
        } else {
            b->setText(QString::fromUtf8(caption));
        }
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    cmdPrevious = button("前一页", "Previous", QStyle::SP_ArrowBack);
    cmdNext = button("后一页", "Next", QStyle::SP_ArrowForward);
    cmdHome = button("缩放", "Home", QStyle::SP_DirHomeIcon);
    cmdHelp = button("打印", "Help", QStyle::SP_DialogHelpButton);
    cmdSupport = button("设置", "Support", QStyle::SP_FileDialogDetailedView);
    cmdExit = button("退出", "Exit", QStyle::SP_DialogCloseButton);
    lblPage = new QLabel(QStringLiteral("页数 "), this);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    lblPage->setFont(f);
    QPalette pal = lblPage->palette();
    pal.setColor(QPalette::WindowText, options_.pageTextColor);
    lblPage->setPalette(pal);
    bar->addSpacing(12);
    bar->addWidget(lblPage);
    bar->addStretch(1);
    fpsp1 = new report::PrintPreview(this);
    // The widget's own bar is hidden because this window supplies the buttons and the label.
    fpsp1->setBarVisible(false);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(fpsp1, 1);

    connect(cmdPrevious, &QPushButton::clicked, this, &frmPreview::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmPreview::cmdNext_Click);
    connect(cmdHome, &QPushButton::clicked, this, &frmPreview::cmdHome_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPreview::cmdHelp_Click);
    connect(cmdSupport, &QPushButton::clicked, this, &frmPreview::cmdSupport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPreview::cmdExit_Click);
    connect(fpsp1, &report::PrintPreview::pageChanged, this, [this] { UpdatePageCount(); });

    openPreview = this;
    // Opening: the printout bound, 前一页 off, the label.
    fpsp1->setDocument(std::make_shared<sheet::SheetPrintout>(target_.book));
    cmdPrevious->setEnabled(false);
    UpdatePageCount();
}

// The pointer is cleared only while it still names this window; a preview opened or activated
// later keeps its place.
frmPreview::~frmPreview()
{
    if (openPreview == this)
        openPreview = nullptr;
}

void frmPreview::relayout()
{
    fpsp1->setDocument(std::make_shared<sheet::SheetPrintout>(target_.book), true);
    UpdatePageCount();
}

// Switches just what the position settles. On page 2 of 3 both buttons go on; on page 3 of 3 后一页
// goes off and 前一页 stays as it was; with a single page both go off. On the first of several pages
// 后一页 is left untouched, so its state there comes from the click handlers or Form_Activate.
void frmPreview::UpdatePageCount()
{
    const int page = fpsp1->currentPage();
    const int count = fpsp1->pageCount();
    lblPage->setText(QStringLiteral("第 ") + QString::number(page) + QStringLiteral(" 页,共 ") + QString::number(count)
                     + QStringLiteral(" 页"));
    if (page == 1)
        cmdPrevious->setEnabled(false);
    if (page > 1 && page < count) {
        cmdPrevious->setEnabled(true);
        cmdNext->setEnabled(true);
    }
    if (page == count)
        cmdNext->setEnabled(false);
}

// Steps by the number of pages shown at once: from page 1 of 10 with four shown it asks for page
// 5.
void frmPreview::cmdNext_Click()
{
    const int count = fpsp1->pageCount();
    if (fpsp1->currentPage() < count) {
        fpsp1->setCurrentPage(fpsp1->currentPage() + fpsp1->pagesShown());
        cmdPrevious->setEnabled(true);
        cmdNext->setEnabled(true);
    }
    // Has to come after the enabling above, which would otherwise switch the button back on at the
    // end: going from page 2 to 3 of 3 turns it on and then off here.
    if (fpsp1->currentPage() >= count)
        cmdNext->setEnabled(false);
}

// The mirror of cmdNext_Click: with four pages shown, page 5 goes back to page 1, where the last
// check turns 前一页 off.
void frmPreview::cmdPrevious_Click()
{
    if (fpsp1->currentPage() > 1) {
        fpsp1->setCurrentPage(fpsp1->currentPage() - fpsp1->pagesShown());
        cmdPrevious->setEnabled(true);
        cmdNext->setEnabled(true);
    }
    if (fpsp1->currentPage() == 1)
        cmdPrevious->setEnabled(false);
}

void frmPreview::cmdHome_Click()
{
    if (options_.homeShowsWholePage)
        fpsp1->setViewMode(report::PrintPreview::ViewMode::WholePage);
    else
        fpsp1->toggleZoom();
}

void frmPreview::cmdHelp_Click()
{
    if (options_.modelessPrintDialog) {
        // A modeless dialog outlives this method, so it lives on the heap and deletes itself on
        // closing; as a child it also goes with the preview. The modal one below can stay on the
        // stack because exec() blocks.
        auto* dialog = new PrintDlg(target_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return;
    }
    PrintDlg dialog(target_, this);
    dialog.exec();
}

void frmPreview::Form_Activate()
{
    openPreview = this;
    if (!options_.bindOnActivate)
        return;
    relayout();
    // A refilled sheet may have more pages than the one shown before: 后一页
    // follows the pages there are (off for a one-page sheet).
    cmdNext->setEnabled(fpsp1->currentPage() < fpsp1->pageCount());
}

// Activation also comes back when a dialog over this window closes, so with bindOnActivate the
// printout is rebuilt then too. The event is still handed to QDialog.
bool frmPreview::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmPreview::cmdSupport_Click()
{
    showPageSetup(target_, this);
    // Runs whatever way the page setup was left, as no result is looked at.
    relayout();
}

void frmPreview::cmdExit_Click()
{
    close();
}

} // namespace qz::selfreports
