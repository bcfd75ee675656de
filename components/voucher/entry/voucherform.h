#pragma once
// The voucher form's state that its routines work on besides the three
// grids: the header boxes, the signature boxes under the grid, the flags of
// the shown voucher and the settings the form read when it opened. The
// window shows these values in its widgets and hands what the user typed
// back before it calls a routine; the routines here fill and read only them
// and the grids.
#include <QDate>
#include <QString>

class QWidget;

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

class VoucherGrid;

struct VoucherFormHeader {
    QString number;      // txt(0) "凭证号:"
    QString attachments; // txt(1) "附件数"
    QString sequence;    // txt(2) "序  号:"
    qint64 wordId = 0;   // the word selected in pc(0) (its second column); 0: none selected
    QDate date;          // dtp(1) "日期："
    QDate businessDate;  // dtp(0), hidden "业务日期:"
    QString reference;   // txtInfo, hidden "参考信息:"
    QString preparer;    // txt1(0) "制  单："
    QString auditor;     // txt1(4) "审  核："
    QString poster;      // txt1(5) "过  账："
    QString cashier;     // txt1(6), hidden "出纳："
    QString interId;     // txtFInterId: empty for a voucher not saved yet
    QString caption;     // the window's caption
    bool auditStamp = false;       // ImgCheck shown
    bool machineMade = false;      // the shown voucher was made by the system (fJZType not 0)
    bool copyMode = false;         // the voucher list opened the form to copy a voucher
    bool editingEnabled = true;    // cEnabled: word, reference, dates, number boxes, menu entries
    bool wordListEnabled = true;   // pc(0): follows cEnabled; the word of a stored voucher stays fixed
    bool cashFlowAssigned = false; // Label7 "已经指定流量": a line has its cash-flow items
    bool numberBoxEnabled = false; // txt(0): only while editing and typed numbers are allowed
};

// The account-set settings the form reads once when it opens.
struct VoucherFormSettings {
    int year = 0;            // setting 53, the current finance year
    int period = 0;          // setting 54, the current finance period
    short numberingMode = 0; // setting 24: 1 numbers per year, 0 per period
    bool newVoucherToday = false; // setting 57 is 1
    bool typedNumbers = false;    // setting 66 is 1
    QString userName;             // tblUser.fUserName of the logged-in user
    int quantityDecimals = 0;     // setting 63
    int priceDecimals = 0;        // setting 64
    short copyExplanation = 0;    // setting 67: a new line takes the explanation of the line above
};

// The parts of the open voucher form.
struct VoucherForm {
    VoucherGrid& grid;    // the entry grid fps1 and the totals strip fps2
    ui::EntryGrid& items; // the accounting-item sub-grid fps3
    VoucherFormHeader header;
    VoucherFormSettings settings;
    QWidget* window = nullptr; // owner of the form's message boxes
};

// cEnabled: the entry grid editable (true) or read-only, and the editing
// boxes and menu entries with it; the number box only while typed numbers
// are allowed, the word list only while the voucher is not stored yet.
void cEnabled(VoucherForm& form, bool on);

} // namespace qz::voucher
