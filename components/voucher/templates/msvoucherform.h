#pragma once
// The template editor's state that its routines work on: the entry grid
// fps1 with one template line per row, the accounting-item grid fps3 of the
// current line, the two settlement boxes of the current line, and the header
// values. The window (laid out around this state) shows these values in its
// widgets and hands what the user typed back before it calls a routine; the
// routines fill and read only them and the grids.
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

inline const QString kMSVoucherNewCaption = QStringLiteral("模式凭证-新增");
inline const QString kMSVoucherModifyCaption = QStringLiteral("模式凭证-修改");

struct MSVoucherForm {
    MSVoucherForm(ui::EntryGrid& lines, ui::EntryGrid& items, QComboBox& method, QLineEdit& number)
        : fps1(lines), fps3(items), settleMethod(method), settleNo(number)
    {
    }

    ui::EntryGrid& fps1;      // the entry grid
    ui::EntryGrid& fps3;      // the accounting items of the current line
    QComboBox& settleMethod;  // pc(1) "结算方式：", each method's id as its item data
    QLineEdit& settleNo;      // txt1(1) "结算号："
    QString name;             // txtInfo "名    称:"
    qint64 categoryId = 0;    // the category selected in pc(3) "类别："; 0: none
    qint64 wordId = 0;        // the voucher word selected in pc(0) "凭证字:"; 0: none
    QString attachments = QStringLiteral("0"); // txt(1) "附件数"
    QString interId;          // txtFInterId: the template shown; empty while it is new
    QString caption = kMSVoucherNewCaption;
    short rowRefused = 0;     // -1 once the row check refused a row; the save resets it
    QString rejected;         // the last code refused, shared by both grids' cell checks
    QWidget* window = nullptr; // owner of the messages
};

} // namespace qz::voucher
