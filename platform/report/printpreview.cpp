#include "platform/report/printpreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::report {

// One page drawn at the zoom, on a grey desk.
class PreviewPage : public QWidget {
public:
    explicit PreviewPage(QWidget* parent) : QWidget(parent) {}
    void show(const PrintDocument* doc, int page, int zoom)
    {
        doc_ = doc;
        page_ = page;
        zoom_ = zoom;
        if (doc_) {
            const QSizeF paper = doc_->pageSetup().paperTwips();
            resize(int(paper.width() * scale()) + 2 * kMargin, int(paper.height() * scale()) + 2 * kMargin);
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
        const QRectF sheet(kMargin, kMargin, paper.width() * scale(), paper.height() * scale());
        p.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
        p.fillRect(sheet, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(sheet.topLeft());
        p.scale(scale(), scale());
        p.setClipRect(QRectF(QPointF(0, 0), paper));
        doc_->paintPage(p, page_);
    }

private:
    static constexpr int kMargin = 16;
    double scale() const { return zoom_ / 100.0 * logicalDpiX() / 1440.0; }
    const PrintDocument* doc_ = nullptr;
    int page_ = -1;
    int zoom_ = 100;
};

PrintPreview::PrintPreview(QWidget* parent) : QWidget(parent)
{
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& text) {
        auto* b = new QToolButton(this);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("首页"));
    prev_ = button(QStringLiteral("上一页"));
    next_ = button(QStringLiteral("下一页"));
    last_ = button(QStringLiteral("末页"));
    label_ = new QLabel(this);
    bar->addWidget(label_);
    bar->addSpacing(16);
    zoomBox_ = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(new QLabel(QStringLiteral("缩放:"), this));
    bar->addWidget(zoomBox_);
    bar->addStretch();

    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    pageWidget_ = new PreviewPage(area_);
    area_->setWidget(pageWidget_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(area_);

    connect(first_, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
    connect(prev_, &QToolButton::clicked, this, [this] { setCurrentPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setCurrentPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount()); });
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
    refresh();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::setDocument(std::shared_ptr<const PrintDocument> doc)
{
    doc_ = std::move(doc);
    page_ = pageCount() > 0 ? 1 : 0;
    refresh();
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
    refresh();
    emit pageChanged(page_);
}

void PrintPreview::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    refresh();
}

bool PrintPreview::print()
{
    return doc_ && printWithDialog(this, *doc_);
}

void PrintPreview::refresh()
{
    const int n = pageCount();
    pageWidget_->show(doc_.get(), page_ - 1, zoom_);
    label_->setText(n > 0 ? QStringLiteral("第 %1 页 / 共 %2 页").arg(page_).arg(n) : QString());
    first_->setEnabled(page_ > 1);
    prev_->setEnabled(page_ > 1);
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
    connect(print, &QPushButton::clicked, this, [this] { preview_->print(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 700);
}

} // namespace qz::report
