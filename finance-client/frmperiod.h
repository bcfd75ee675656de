#pragma once
// The period editor: the years of one accounting calendar, the start dates
// of one year's periods, the periods per year and the start year; the
// calendar is rewritten from the shown year to its last year when the user
// leaves an edited year and agrees to save.
#include "platform/ui/entrygrid.h"

#include <QDate>
#include <QDialog>

class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::finance {

// Which calendar the editor works on: 1 finance, 2 logistics.
inline short gPeriodType = 1;

class frmPeriod : public QDialog {
    Q_OBJECT
public:
    explicit frmPeriod(QWidget* parent = nullptr);

    QSpinBox* startYear = nullptr;
    QRadioButton* optPeriods12 = nullptr;
    QRadioButton* optPeriods13 = nullptr;
    QTreeWidget* tv1 = nullptr;
    // Column 1 the period number, column 2 the start date (date cells);
    // data rows 1 to 12 or 13.
    ui::EntryGrid* vsf1 = nullptr;
    QPushButton* cmdXPClose = nullptr;

    int shownYear() const { return shownYear_; }
    int firstYear() const { return firstYear_; }
    int lastYear() const { return lastYear_; }
    int periodsPerYear() const { return periods_; }
    bool isChanged() const { return changed_; }
    bool isStartYearLocked() const { return startYearLocked_; }
    // False after a load that failed: only 关闭 is live then.
    bool isLoaded() const { return loaded_; }

    // The start date shown in a grid row (0-based).
    QDate startDate(int row) const;
    // Every row's start date.
    QVector<QDate> startDates() const;

    // Fills the tree, the start year, the periods per year and the first
    // year's periods; false after a failure, which leaves only 关闭 live.
    bool loadPeriods();
    // Fills the grid with the periods of a year (defaults where none is stored).
    void getListInfo(int year);
    // Rewrites the calendar from the shown year to the last year after
    // checking the grid (periods.h); false (after a message) when nothing
    // was written.
    bool savePeriods();
    // The year node of a year; nullptr when the tree has none.
    QTreeWidgetItem* yearNode(int year) const;
    // Choosing "12" or "13".
    void setPeriodsPerYear(int n);
    // Stepping the start year up (+1) or down (-1).
    void stepStartYear(int delta);

private:
    void onNodeSelected(QTreeWidgetItem* node);
    void addYearNode(int year);
    void setRows(int n);
    void selectNodeQuietly(QTreeWidgetItem* node);
    void showFailedLoad();

    QTreeWidgetItem* root_ = nullptr;
    int shownYear_ = 0;
    int firstYear_ = 0;
    int lastYear_ = 0;
    int periods_ = 12;
    bool changed_ = false;
    bool filling_ = false;
    bool startYearLocked_ = false;
    bool loaded_ = false;
};

} // namespace qz::finance
