#pragma once
// Print preview: the pages of a document, with page navigation and zoom.
// PrintPreview is the widget the print windows embed; PrintPreviewDialog is
// the plain window with "打印" and "关闭".
//
// View modes: a percentage of the paper's size, the page fitted to the
// display's width, to its height, or whole, or several pages at once
// (across x down, from the current page on), each fitted whole. The zoom
// toggle shows the view at twice its size and back.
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

    enum class ViewMode { Percentage, PageWidth, PageHeight, WholePage, MultiplePages };

    // A new document from page 1; with keepPage, a fresh layout of the same
    // one from the page shown (kept within the new page count).
    void setDocument(std::shared_ptr<const PrintDocument> doc, bool keepPage = false);
    const PrintDocument* document() const { return doc_.get(); }
    int pageCount() const { return doc_ ? doc_->pageCount() : 0; }

    int currentPage() const { return page_; } // from 1; 0 when empty
    void setCurrentPage(int page);
    int zoom() const { return zoom_; } // percent
    // The percentage view at that percent (10 to 400).
    void setZoom(int percent);
    ViewMode viewMode() const { return mode_; }
    void setViewMode(ViewMode mode);
    int pagesAcross() const { return across_; }
    int pagesDown() const { return down_; }
    void setPagesAcross(int n);
    void setPagesDown(int n);
    // Pages shown at once: across x down in the multiple-page view, else 1.
    int pagesShown() const { return mode_ == ViewMode::MultiplePages ? across_ * down_ : 1; }
    bool zoomedIn() const { return zoomedIn_; }
    void toggleZoom();
    // Hides the navigation and zoom bar (for windows with buttons of their own).
    void setBarVisible(bool on);
    // The scale of the view: display pixels per twip.
    double scale() const;
    // Prints through the print dialog.
    PrintResult print();

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();

    std::shared_ptr<const PrintDocument> doc_;
    int page_ = 0;
    int zoom_ = 100;
    ViewMode mode_ = ViewMode::Percentage;
    int across_ = 1;
    int down_ = 1;
    bool zoomedIn_ = false;
    QWidget* bar_ = nullptr;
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
    // "打印": prints through the print dialog; a print that fails is told
    // under the message title (the window's title while it is empty).
    PrintResult print();
    void setMessageTitle(const QString& title) { messageTitle_ = title; }

private:
    PrintPreview* preview_;
    QString messageTitle_;
};

} // namespace qz::report
