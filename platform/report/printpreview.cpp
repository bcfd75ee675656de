/*
 * Shows a document's pages on screen with navigation and zoom, and prints them through the print
 * dialog. PrintPreview holds the state: document, current page, view mode and zoom. Its setters
 * change that state and call refresh, which works out the scale and hands everything to
 * PreviewPage, the widget that paints. PrintPreview counts pages from 1 with 0 for none,
 * PreviewPage from 0 with -1 for none. PrintPreviewDialog wraps the widget and reports failed
 * prints.
 */
#include "platform/report/printpreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::report {

// The pages shown, drawn at the view's scale on a grey desk, side by side
// and row under row in the multiple-page view.
class PreviewPage : public QWidget {
public:
    static constexpr int kMargin = 16;
    explicit PreviewPage(QWidget* parent) : QWidget(parent) {}
    // Hides QWidget::show() with a different signature. The document is borrowed: PrintPreview
    // keeps it alive and must call this again when it changes.
    void show(const PrintDocument* doc, int page, int across, int down, double scale)
    {
        doc_ = doc;
        page_ = page;
        across_ = across;
        down_ = down;
        scale_ = scale;
        if (doc_) {
            const QSizeF paper = doc_->pageSetup().paperTwips();
            // One margin before each sheet and one after the last, hence across + 1. A4 at 100% on
            // a 96 dpi display is 793 + 32 = 825 pixels wide.
            resize(int(paper.width() * scale_ * across_) + (across_ + 1) * kMargin,
                   int(paper.height() * scale_ * down_) + (down_ + 1) * kMargin);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (!doc_ || page_ < 0)
            return;
        const QSizeF paper = doc_->pageSetup().paperTwips();
        const double w = paper.width() * scale_, h = paper.height() * scale_;
        p.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < across_ * down_; ++k) {
            const int page = page_ + k;
            if (page >= doc_->pageCount())
                break;
            // k runs row by row: with two across, k = 3 lands in the second column of the second
            // row.
            const QRectF sheet(kMargin + (k % across_) * (w + kMargin), kMargin + (k / across_) * (h + kMargin), w, h);
            p.save();
            // A dark copy shifted by three pixels, painted first, shows as the sheet's shadow.
            p.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
            p.fillRect(sheet, Qt::white);
            // Moving to the corner before scaling lets the document paint in twips from its own
            // origin. The clip comes after the scale, so it is in twips too and keeps a page from
            // painting over its neighbours.
            p.translate(sheet.topLeft());
            p.scale(scale_, scale_);
            p.setClipRect(QRectF(QPointF(0, 0), paper));
            doc_->paintPage(p, page);
            p.restore();
        }
    }

private:
    const PrintDocument* doc_ = nullptr;
    int page_ = -1;
    int across_ = 1;
    int down_ = 1;
    double scale_ = 1;
};

PrintPreview::PrintPreview(QWidget* parent) : QWidget(parent)
{
    bar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString& text) {
        auto* b = new QToolButton(bar_);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("首页"));
    prev_ = button(QStringLiteral("上一页"));
    next_ = button(QStringLiteral("下一页"));
    last_ = button(QStringLiteral("末页"));
    label_ = new QLabel(bar_);
    bar->addWidget(label_);
    bar->addSpacing(16);
    zoomBox_ = new QComboBox(bar_);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is 100%, agreeing with the initial zoom_.
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(new QLabel(QStringLiteral("缩放:"), bar_));
    bar->addWidget(zoomBox_);
    bar->addStretch();

    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    pageWidget_ = new PreviewPage(area_);
    area_->setWidget(pageWidget_);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(bar_);
    lay->addWidget(area_);

    connect(first_, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
    // The buttons may ask for a page out of range; setCurrentPage clamps it.
    connect(prev_, &QToolButton::clicked, this, [this] { setCurrentPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setCurrentPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount()); });
    // activated fires on the user's choice alone, so setZoom can move the box without being called
    // again.
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
    // Has to come last, as refresh uses the widgets created above.
    refresh();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::setDocument(std::shared_ptr<const PrintDocument> doc, bool keepPage)
{
    const int before = page_;
    doc_ = std::move(doc);
    const int n = pageCount();
    // With keepPage, page 7 of a document that shrinks to 5 pages becomes 5, and an empty
    // preview's 0 becomes 1 once there are pages.
    page_ = n == 0 ? 0 : keepPage ? std::clamp(before, 1, n) : 1;
    refresh();
    // A new document is announced even if the page number is still 1; a fresh layout only when the
    // number moved.
    if (!keepPage || page_ != before)
        emit pageChanged(page_);
}

void PrintPreview::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    if (page == page_)
        return;
    page_ = page;
    // The view is updated before the signal, so receivers find it already on the new page.
    refresh();
    emit pageChanged(page_);
}

void PrintPreview::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    // Setting a percentage leaves a fitted view, which would otherwise ignore zoom_.
    mode_ = ViewMode::Percentage;
    // findData answers -1 for a percentage the box does not list.
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    refresh();
}

void PrintPreview::setViewMode(ViewMode mode)
{
    mode_ = mode;
    refresh();
}

void PrintPreview::setPagesAcross(int n)
{
    // Kept in every mode, but it affects the view only in the multiple-page one.
    across_ = std::clamp(n, 1, 10);
    refresh();
}

void PrintPreview::setPagesDown(int n)
{
    down_ = std::clamp(n, 1, 10);
    refresh();
}

void PrintPreview::toggleZoom()
{
    zoomedIn_ = !zoomedIn_;
    refresh();
}

void PrintPreview::setBarVisible(bool on)
{
    bar_->setVisible(on);
}

double PrintPreview::scale() const
{
    const double dpi = logicalDpiX() / 1440.0;
    // On a 96 dpi display 100% is 96 / 1440, about 0.067 pixels per twip.
    double s = zoom_ / 100.0 * dpi;
    if (doc_ && mode_ != ViewMode::Percentage) {
        const QSizeF paper = doc_->pageSetup().paperTwips();
        const int across = mode_ == ViewMode::MultiplePages ? across_ : 1;
        const int down = mode_ == ViewMode::MultiplePages ? down_ : 1;
        // The size without scroll bars, so that a bar appearing or going does not change the fit.
        const QSize room = area_->maximumViewportSize();
        const double byWidth =
            (room.width() - (across + 1) * PreviewPage::kMargin) / std::max(1.0, paper.width() * across);
        const double byHeight =
            (room.height() - (down + 1) * PreviewPage::kMargin) / std::max(1.0, paper.height() * down);
        switch (mode_) {
        case ViewMode::PageWidth: s = byWidth; break;
        case ViewMode::PageHeight: s = byHeight; break;
        // The smaller scale lets the whole page fit. For upright A4 in 832 x 1132 pixels, 800 /
        // 11905.5 is about 0.0672 and 1100 / 16837.8 about 0.0653, so 0.0653 is taken.
        default: s = std::min(byWidth, byHeight); break;
        }
        // In a tiny window the margins can exceed the room and make the scale negative; 1% is the
        // floor.
        s = std::max(s, 0.01 * dpi);
    }
    // The doubling comes last and applies to every mode, percentages included.
    return zoomedIn_ ? s * 2 : s;
}

void PrintPreview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A percentage does not depend on the widget's size, so only fitted views are worked out
    // again.
    if (mode_ != ViewMode::Percentage)
        refresh();
}

PrintResult PrintPreview::print()
{
    // Guards the dereference; a document with no pages is refused by printWithDialog.
    if (!doc_)
        return PrintResult::failure(nothingToPrintText());
    return printWithDialog(this, *doc_);
}

void PrintPreview::refresh()
{
    const int n = pageCount();
    const bool multiple = mode_ == ViewMode::MultiplePages;
    // With no pages page_ is 0, so -1 is passed and just the desk is painted.
    pageWidget_->show(doc_.get(), page_ - 1, multiple ? across_ : 1, multiple ? down_ : 1, scale());
    label_->setText(n > 0 ? QStringLiteral("第 %1 页 / 共 %2 页").arg(page_).arg(n) : QString());
    first_->setEnabled(page_ > 1);
    prev_->setEnabled(page_ > 1);
    // When empty both page_ and n are 0, which disables all four buttons.
    next_->setEnabled(page_ < n);
    last_->setEnabled(page_ < n);
}

PrintPreviewDialog::PrintPreviewDialog(QWidget* parent) : QDialog(parent)
{
    preview_ = new PrintPreview(this);
    auto* print = new QPushButton(QStringLiteral("打印"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(preview_);
    lay->addLayout(buttons);
    // The result is dropped on purpose: print() has already told the user, and PrintResult is
    // nodiscard.
    connect(print, &QPushButton::clicked, this, [this] { (void)this->print(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 700);
}

PrintResult PrintPreviewDialog::print()
{
    const PrintResult r = preview_->print();
    // Callers get the result with a failure already shown, so they need not report it again.
    tellPrintResult(this, messageTitle_.isEmpty() ? windowTitle() : messageTitle_, r);
    return r;
}

} // namespace qz::report
