#pragma once
// The editor's "公式" command: the function chooser frmFunction ("函数") and
// the argument dialogs frmFunctionInput (Acct, with pickers for its first
// three fields) and frmFunctionInput1 (REF_F). OK builds the call from the
// fields as typed, makes it the formula of the cell recorded in
// gTargetRow/gTargetCol and shows it in the formula bar. Nothing here reads
// or writes the database; the pickers do.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qz::ui {
class ListGrid;
}
namespace qz::sheet {
class SheetView;
}

namespace qz::selfreports {

// Where the dialogs write: the editor's sheet and formula bar.
struct FormulaTarget {
    sheet::SheetView* sheet = nullptr;
    QLineEdit* bar = nullptr;
};

// Makes the recorded cell the active one, sets its formula (a text the
// workbook refuses leaves the cell as it was) and puts the text in the bar.
void writeFormula(const FormulaTarget& target, const QString& text);

class frmFunction : public QDialog {
    Q_OBJECT
public:
    explicit frmFunction(const FormulaTarget& target, QWidget* parent = nullptr);
    // "打开(&O)" and double-click: the dialog of the current row's function.
    void openFunction();

    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

private:
    FormulaTarget target_;
};

class frmFunctionInput : public QDialog {
    Q_OBJECT
public:
    explicit frmFunctionInput(const FormulaTarget& target, QWidget* parent = nullptr);
    // The picker of field index (0 account wizard, 1 fetch types, 2
    // currencies); other fields have none.
    void openPicker(int index);
    void cmdXPOK_Click();
    QStringList fields() const;

    QLineEdit* txt[6] = {};
    QToolButton* magnifier[3] = {};
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    FormulaTarget target_;
};

class frmFunctionInput1 : public QDialog {
    Q_OBJECT
public:
    explicit frmFunctionInput1(const FormulaTarget& target, QWidget* parent = nullptr);
    void cmdXPOK_Click();

    QLineEdit* txt[3] = {};
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

private:
    FormulaTarget target_;
};

} // namespace qz::selfreports
