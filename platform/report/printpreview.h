#pragma once
// Print preview: the pages of a document one at a time, with page
// navigation and zoom. PrintPreview is the widget the print windows embed;
// PrintPreviewDialog is the plain window with "打印" and "关闭".
#include "platform/report/printdocument.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace qz::report {

class PreviewPage;

class PrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent = nullptr);
    ~PrintPreview() override;

    void setDocument(std::shared_ptr<const PrintDocument> doc);
    const PrintDocument* document() const { return doc_.get(); }
    int pageCount() const { return doc_ ? doc_->pageCount() : 0; }

    int currentPage() const { return page_; } // from 1; 0 when empty
    void setCurrentPage(int page);
    int zoom() const { return zoom_; } // percent
    void setZoom(int percent);
    // Prints through the print dialog; false when cancelled or empty.
    bool print();

signals:
    void pageChanged(int page);

private:
    void refresh();

    std::shared_ptr<const PrintDocument> doc_;
    int page_ = 0;
    int zoom_ = 100;
    QScrollArea* area_;
    PreviewPage* pageWidget_;
    QToolButton* first_;
    QToolButton* prev_;
    QToolButton* next_;
    QToolButton* last_;
    QLabel* label_;
    QComboBox* zoomBox_;
};

class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreviewDialog(QWidget* parent = nullptr);
    PrintPreview* preview() const { return preview_; }

private:
    PrintPreview* preview_;
};

} // namespace qz::report
