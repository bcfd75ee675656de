#pragma once
// The editor of one multi-column ledger definition, "多栏明细账": the main
// account (typed, or picked with F7 or the magnifier), the accounting-item
// class when the account has classes, the column list (filled by "自动编排"
// from the accounts below the main account or the items of the class, or
// column by column through a picker), each column's side, the name; and
// "确定(&Q)", which saves a new definition (gMultiColsEditMode 0) or the
// changes of one (1), after which the window stays in change mode.
//
// Each row of the list keeps the kind it was added or loaded under (0 an
// account, k an item of class k); a save whose rows do not all match the
// class chosen (none: 0) is refused, so a definition never heads item
// columns with account ids or the reverse.
#include "components/ledger-reports/multi-cols/multicols.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// The definition list the editor reloads after each save (the filter
// window's).
class MultiColsDefinitionList {
public:
    virtual ~MultiColsDefinitionList() = default;
    virtual int definitionRow() const = 0;
    virtual void setDefinitionRow(int row) = 0;
    virtual void getMultiColsInfo() = 0;
};

class FrmMultiColsNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmMultiColsNew(MultiColsDefinitionList* list = nullptr, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txt[2];        // 0 the main account's code, 1 the definition's name
    QToolButton* ImgSeek[1];  // the account picker of box 0
    QComboBox* PC[1];         // the main account's item classes (item data: the class id)
    QRadioButton* opt[2];     // "借方", "贷方"
    ui::ListGrid* vsf1;       // id (hidden), "方向", "代码", "名称"
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;
    QPushButton* PowerButton2; // "自动编排"
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QLineEdit* txtFInterId;    // hidden: the definition's id once loaded or saved

    // The window's start: in change mode (gMultiColsEditMode 1) the
    // definition gMultiColsId with its account's classes; nothing otherwise.
    void loadWindow();

    // The last accepted main account's id as text; empty before any.
    QString mainAccountId() const { return mainAccountId_; }
    // The chosen class's id; 0 when none is chosen.
    qint64 selectedClassId() const;
    // The kind each data row was added or loaded under.
    const QVector<qint64>& rowKinds() const { return rowKinds_; }

    // The commands.
    void chooseAccount(int index);
    void autoFill();
    void addColumn();
    void setSide();
    void removeColumn();
    void save();

    // Leaving the account box: a refused code empties the box.
    void accountBoxLeft();
    // The account's classes into the list (the first chosen); false when the
    // code names no parent account and no account with classes, or after a
    // database error (shown).
    bool loadAccountItemClasses(const QString& code);
    // Checks the account and the class and fills the column list; false
    // after a refusal or a database error (shown), the list as it was.
    bool checkColumnAccount(const QString& code, qint64 classId);

    // The definition store over the window's content.
    bool loadMultiCols();
    bool insertMultiCols();
    bool updateMultiCols();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class ClassLoad { Accepted, Refused, Failed };
    ClassLoad loadClasses(const QString& code);
    void appendRow(const MultiColsColumn& column, qint64 kind);
    void clearRows();
    void followRow(int row);
    MultiColsDefinition content() const;

    MultiColsDefinitionList* list_;
    QString mainAccountId_;
    qint64 definitionClass_ = 0;
    QVector<qint64> rowKinds_;
};

} // namespace qz::ledger
