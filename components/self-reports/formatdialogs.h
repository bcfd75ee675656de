#pragma once
// The three small dialogs of the editor's edit menu: the data type of cells
// (frmDataType), cell borders (frmCellBorder) and the sheet's properties
// (frmTableInfo). Each is built anew when it opens, so it starts from its
// defaults, and applies nothing unless OK is pressed.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz::sheet {
class SheetView;
}

namespace qz::selfreports {

class frmDataType : public QDialog {
    Q_OBJECT
public:
    explicit frmDataType(sheet::SheetView& sheet, QWidget* parent = nullptr);
    // Enables the decimals box for 数字型 only.
    void PC_SelChange();
    // Sets the chosen type on the block or the gTargetRow/gTargetCol cell, then closes.
    void cmdXPOK_Click();

    QComboBox* PC[2] = {nullptr, nullptr}; // 0 decimals, 1 type (code in the item data)
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

private:
    sheet::SheetView& sheet_;
};

class frmCellBorder : public QDialog {
    Q_OBJECT
public:
    explicit frmCellBorder(sheet::SheetView& sheet, QWidget* parent = nullptr);
    // Fills the side and style lists, "全部" and "Solid border " chosen.
    void initForm();
    void cmdXPOK_Click();

    QComboBox* PC[2] = {nullptr, nullptr}; // 0 line styles (code = row), 1 sides (mask in the item data)
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

private:
    sheet::SheetView& sheet_;
};

class frmTableInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmTableInfo(sheet::SheetView& sheet, QWidget* parent = nullptr);
    // Row and column count of the page, number of pages, name of page gTargetSheet.
    void getEditInfo();
    void cmdOK_Click();

    QLineEdit* txt[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    sheet::SheetView& sheet_;
};

} // namespace qz::selfreports
