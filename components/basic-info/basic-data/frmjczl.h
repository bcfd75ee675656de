#pragma once
// frmJCZL, the entry dialog of basic data: a new entry (code and name) of the
// type in frmJCZLItem.txtFItemClassId, or a change of the entry
// txtFInterId, as txtIsUpdate says at load ("1" change, else new). After each
// save it refills the grid of the window that opened it and makes the row
// that was current there current again; it stays open.
#include "components/basic-info/basic-data/jczl.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace qz::basicinfo {

class EntryListWindow;

class frmJCZL : public QDialog {
    Q_OBJECT
public:
    explicit frmJCZL(EntryListWindow* opener, QWidget* parent = nullptr);

    // Change mode: the entry's code and name into the boxes.
    bool getDetailInfo();
    bool insert();
    bool update();
    // cmdOK: the checks, the save, its message and the opener's refresh;
    // true when saved.
    bool ok();

    QLineEdit* txt[2] = {nullptr, nullptr}; // 0 "代码：", 1 "名称："
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    bool fieldTests();
    bool save(const std::function<jczl::SaveResult(db::Connection&, const QString& code, const QString& name)>& write);
    bool isUpdate() const;
    EntryListWindow* opener_;
};

} // namespace qz::basicinfo
