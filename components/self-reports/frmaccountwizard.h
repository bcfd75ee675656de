#pragma once
// frmAccountWizard ("取数科目向导"): builds the account argument of Acct from
// an account code or range and, per accounting-item class of the account,
// an item code or range. F7 or the magnifier picks an account into a field;
// leaving an account field loads its classes into the sheet's lists; F7 or
// the drop-down in the item columns picks an item of the row's class.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qz::ui {
class EntryGrid;
}

namespace qz::selfreports {

class frmAccountWizard : public QDialog {
    Q_OBJECT
public:
    // Sheet columns.
    enum Column { ColClass = 1, ColClassId = 2, ColFrom = 3, ColTo = 4 };

    explicit frmAccountWizard(QWidget* parent = nullptr);

    // The account picker into field index (0 or 1); a pick into field 0
    // fills an empty field 1 too.
    void getBasicInfo(int index);
    // The class lists of the account whose code is the field's trimmed
    // text; a blank field empties them.
    void getHSXMDetail(int index);
    // The item picker for the active cell (column 3 or 4).
    void getBasicInfoHSXM();
    // Column 2 follows a changed class choice of column 1.
    void classChosen(int row, int index);
    void insertRow();      // "插入行"
    void cmdXPOK_Click();  // "确定(&Q)"

    // The argument built by the last OK.
    QString argument() const { return argument_; }
    QStringList classNames() const { return names_; }
    QStringList classIds() const { return ids_; }

    QLineEdit* txt[2] = {nullptr, nullptr};
    QToolButton* magnifier[2] = {nullptr, nullptr};
    ui::EntryGrid* fps1 = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setClassLists(const QStringList& names, const QStringList& ids);

    QStringList names_;
    QStringList ids_;
    QString argument_;
};

} // namespace qz::selfreports
