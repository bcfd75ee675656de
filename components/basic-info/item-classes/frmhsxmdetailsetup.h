#pragma once
// The window "核算项目明细设置": the list columns of the class chosen in the
// class manager (one grid row per column key, ticked when shown, with its
// width), stored anew on "保存" through listcolumns.h.
#include <QDialog>

class QAction;
class QToolBar;

namespace qz::ui {
class EntryGrid;
}

namespace qz::basicinfo {

struct ListColumnRow;

class FrmHSXMDetailSetup : public QDialog {
    Q_OBJECT
public:
    enum Col { ColCaption = 1, ColShow, ColWidth, ColKey };

    // Loads the class of frmItem.txtFItemClassId.
    explicit FrmHSXMDetailSetup(QWidget* parent = nullptr);

    QToolBar* toolbar;
    QAction* Save; // "保存"; disabled when the loading failed
    QAction* Exit; // "关闭"
    ui::EntryGrid* fps1;

    // Fills the grid; an error: its text (critical, title), the rows filled
    // so far stay and "保存" is disabled. True when everything was read.
    bool load();
    // Rewrites the class's rows from the grid; true on success.
    bool Save_Click();

private:
    void fill(const ListColumnRow* rows, int count);
    int classId_ = 0;
};

} // namespace qz::basicinfo
