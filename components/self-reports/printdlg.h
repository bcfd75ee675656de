#pragma once
// PrintDlg "打印": prints the sheet with a range (全部, 选定单元格, 当前页,
// 页数 from-to) and seven print options, every opening from its defaults
// (全部, the page boxes "1" and disabled, every option ticked). 打印 hands
// the options and the range to the sheet, prints on this program's printer
// and closes the dialog and the preview; the settings stay in the sheet. A
// print that fails says why and leaves both open.
// 取消 closes it; 打印机设置 chooses this program's printer; 设置 opens the
// page setup.
#include "components/self-reports/printstore.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qz::selfreports {

class PrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit PrintDlg(PrintTarget target, QWidget* parent = nullptr);

    // Hands the options and the range to the sheet and prints; false when
    // nothing printed (why is told: no printer, the printer failed, nothing
    // in the range).
    bool PrintSpread();
    void Option1_Click(int index);
    // A key released in a page box: a text that is no number becomes "1".
    void Text1_KeyUp(int index);
    void Command1_Click(); // 设置
    void Command2_Click(); // 打印
    void Command3_Click(); // 取消
    void Command4_Click(); // 打印机设置

    std::array<QRadioButton*, 4> Option1{};
    std::array<QLineEdit*, 2> Text1{};
    std::array<QCheckBox*, 7> Check1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

private:
    PrintTarget target_;
};

} // namespace qz::selfreports
