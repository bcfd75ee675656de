#pragma once
// pagesetup "页面设置": the four margins in inches (masked "#.##", empty
// "_.__"), the orientation and the preview's zoom of the report, and the
// way to the header and footer editor. OK wants every margin ("请输入数定类
// 型!" for the first missing one, in the order left, right, top, bottom),
// fills the blanks of each with "0", refuses margins that leave no room on
// the A4 paper the sheet prints on (the window stays open, nothing applied
// or stored), applies the zoom to the open preview,
// the margins (twips) and orientation to the sheet, keeps the zoom entry
// and stores margins and orientation; 取消 applies nothing. The store says
// which page setup and zoom entry the window opens with and where the
// settings go (printstore.h).
#include "components/self-reports/printstore.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qz::selfreports {

class pagesetup : public QDialog {
    Q_OBJECT
public:
    explicit pagesetup(PrintTarget target, QWidget* parent = nullptr);

    // OK; false when a margin was missing or the margins leave no room on
    // the paper (the window stays open).
    bool cmdXPOK_Click();
    void cmdXPClose_Click();
    void Command1_Click();

    std::array<QRadioButton*, 2> porientation{}; // 纵向, 横向
    std::array<QLineEdit*, 4> pagemargin{};      // 左, 右, 上, 下
    QPushButton* Command1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

private:
    void getReportInfo();
    PrintTarget target_;
};

// Opens the window modally over parent.
void showPageSetup(PrintTarget target, QWidget* parent);

} // namespace qz::selfreports
