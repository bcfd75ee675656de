#pragma once
// "打印设置": the page header (left, centre, right), the footers, their font
// and size, the title's font and size and its distance above the top margin
// of one print type's grid printout. Opened modally from a grid print
// window for that window's print type; OK stores the settings (tblPrintParam,
// by upsert) and has the window build its printout again, then closes;
// "取消(&E)" closes and stores nothing.
//
// The font lists hold the screen fonts, the size lists " 5" to " 72"; all
// four take only an entry of their list. A stored value the lists do not
// hold leaves its list without a selection; OK then stores an empty font
// name, or the default size.
#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz::ledger {

class FrmReportPrintSetup : public QDialog {
    Q_OBJECT
public:
    // rebuild: run after OK stored the settings (also when storing failed).
    FrmReportPrintSetup(int printType, std::function<void()> rebuild, QWidget* parent = nullptr);

    // The edit boxes 4 to 9 (header left, centre, right; footer left,
    // centre, right) and 10 (the title's distance, twips).
    QLineEdit* txt(int index) const;
    QComboBox* list1;  // header and footer font
    QComboBox* list2;  // header and footer size
    QComboBox* Combo1; // title font
    QComboBox* Combo2; // title size
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;

    int printType() const { return printType_; }

    // ---- routines ----
    // Fills the lists and shows the stored settings; false when the
    // connection or the read failed (shown; the lists stay filled).
    bool loadPrintParam();
    // Stores what the window shows; false when that failed (shown).
    bool savePrintParam();
    // OK: store, build again, close.
    void ok();

private:
    int printType_;
    std::function<void()> rebuild_;
    std::array<QLineEdit*, 11> txt_{};
};

} // namespace qz::ledger
