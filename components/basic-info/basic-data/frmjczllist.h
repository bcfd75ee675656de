#pragma once
// frmJCZLList: the entries of one basic-data type (frmJCZLItem.txtFItemClassId)
// with new, change and delete, opened by clsJCZL.mainSingleInterface. In pick
// mode (txtIsReturn "1") a double click or Enter hands the entry back through
// frmJCZLItem (txtFnumber, txtFName, txtFItemId) and closes the window;
// closed any other way it hands nothing back. It opens with the focus in the
// grid, on its first entry. The SQL lives in jczl.cpp.
#include "components/basic-info/basic-data/jczlwindows.h"

#include <QDialog>

class QPushButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::basicinfo {

class frmJCZLList : public QDialog, public EntryListWindow {
    Q_OBJECT
public:
    // Builds the window and fills it with the handed-over type's entries;
    // the caption is the type's name.
    explicit frmJCZLList(QWidget* parent = nullptr);

    // Fills the grid with the type's entries; flag 0 also reads the type's
    // name into frmJCZLItem.txtName (empty for an id that names no type).
    bool getDetail(int typeId, int flag);
    // Deletes the entry frmJCZLItem.txtFInterId; true on success.
    bool delJCZL();

    void newInfo();    // cmd(1)
    void updateInfo(); // cmd(2)
    void deleteInfo(); // cmd(3)
    void gridDoubleClicked();

    ui::ListGrid* entryGrid() const override { return vsf1; }
    bool refillEntries(int typeId) override { return getDetail(typeId, 1); }

    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmd[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Opens the window modally (the entry class's opener).
void showJCZLList(QWidget* parent);

} // namespace qz::basicinfo
