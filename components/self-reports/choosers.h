#pragma once
// The fetch-type chooser (frmFilelList, "取数类型") and the currency chooser
// (frmCurrency, "币别") of the Acct dialog: a list read afresh at each
// opening; "确定(&O)", a double-click or Enter hands back the "代码" column
// of the current row and closes, nothing happening without a current data
// row. Each opens with the focus in its list, on the first row.
#include <QDialog>

class QPushButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::selfreports {

struct ChooserRow;

class frmChooser : public QDialog {
    Q_OBJECT
public:
    void cmdXPOK_Click();
    // The code chosen; valid after the window was accepted.
    QString code() const { return code_; }

    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

protected:
    frmChooser(const QString& title, const QString& idHeader, QWidget* parent);
    void fill(const QVector<ChooserRow>& rows);

private:
    QString code_;
};

class frmFilelList : public frmChooser {
    Q_OBJECT
public:
    explicit frmFilelList(QWidget* parent = nullptr);
};

class frmCurrency : public frmChooser {
    Q_OBJECT
public:
    explicit frmCurrency(QWidget* parent = nullptr);
    void getCurrency();
};

} // namespace qz::selfreports
