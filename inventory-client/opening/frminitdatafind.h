#pragma once
// The opening stock query's two windows: the filter "初始数据查询" (warehouse
// and item code bounds, each with its picker) and the result
// "初始数据查询结果" (the rows, a total row, counts and load time, export).
// The filter stays loaded, hidden, while the result is open, so that the
// result's "Filter" shows the last bounds again and "Refresh" reruns them;
// closing the result closes the filter too.
#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

class frmInitDataResult;

class frmInitDataFind : public QDialog {
    Q_OBJECT
public:
    explicit frmInitDataFind(QWidget* parent = nullptr);
    ~frmInitDataFind() override;

    // Warehouse code from, to; item code from, to. Each field's item class
    // is its "tag" property ("4" warehouses, "3" goods).
    QLineEdit* txt[4] = {};
    QToolButton* ImgSeek[4] = {};
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    // Runs the query with the fields' texts into the result window (made on
    // first use); true when its grid was filled.
    bool findInfo();
    // The picker of field index (F7 or its magnifier).
    void chooseItem(int index);
    // The result window; nullptr before the first run.
    frmInitDataResult* result() const { return result_; }

    void cmdXPOK_Click();
    void cmdXPClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<frmInitDataResult> result_;
};

class frmInitDataResult : public QDialog {
    Q_OBJECT
public:
    // filter: the window whose fields the result's Filter and Refresh use.
    explicit frmInitDataResult(frmInitDataFind* filter, QWidget* parent = nullptr);

    QMenuBar* menuBar = nullptr;   // 文件(&F) > 关闭 (Ctrl+X); 编辑(&E) > 导出到Excel (Ctrl+E)
    QToolBar* Toolbar1 = nullptr;  // Exit, Filter, Refresh, Excel
    QLabel* lblHeading = nullptr;  // "初始数据查询结果"
    QLabel* lblTitle = nullptr;    // the footer: counts and load time
    ui::ListGrid* vsf1 = nullptr;
    QStatusBar* stb1 = nullptr;

    // The toolbar's keys.
    void cmdFilter();
    void cmdRefresh();
    void cmdExport();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<frmInitDataFind> filter_;
    bool widthsApplied_ = false;
};

// Opens the filter window modally; the query goes on from there.
void openInitDataFind(QWidget* parent);

} // namespace qz::inventory
