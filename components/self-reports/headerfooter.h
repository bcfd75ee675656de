#pragma once
// headerfooter "设置页眉页脚": the report's header or footer as a grid of
// nine lines with a left, a centre and a right cell (each beside a "..."
// button that chooses its font), page-number cells shown grey as
// "<Page Number>" (right mouse button: a page number in or out), 清空, and
// the save of the part shown into the sheet, the library's memory and the
// report's row. The code text it reads and writes is headercodes.h's.
#include "components/self-reports/printstore.h"
#include "platform/sheet/headercodes.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace qz::ui {
class EntryGrid;
}

namespace qz::selfreports {

inline const QString kPageNumberCell = QStringLiteral("<Page Number>");

class headerfooter : public QDialog {
    Q_OBJECT
public:
    explicit headerfooter(PrintTarget target, QWidget* parent = nullptr);

    void InitSpread();
    void GetHeaderDetail(const QString& text);
    void AddCellData(int column);
    QString GetCellData(int column, int line) const;
    void SaveConfiguration();

    void Option3_Click(int index);
    void Command3_Click(); // 保存页眉 / 保存页脚
    void Command4_Click(); // 清空
    void cmdXPOK_Click();
    void cmdXPClose_Click();
    void fpSpread1_ButtonClicked(int column, int line);
    void fpSpread1_EditMode(bool editing);
    void fpSpread1_MouseUp(Qt::MouseButton button);

    // The font of a text cell (the grid's "MS Sans Serif" until one is chosen).
    sheet::HeaderFont cellFont(int column, int line) const;
    bool isPageNumberCell(int column, int line) const;

    // The font dialog: preset with the font, answers the font chosen, or
    // false when closed without a choice. Tests replace it.
    std::function<bool(QFont&)> chooseFont;

    std::array<QRadioButton*, 2> Option3{};
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    ui::EntryGrid* fpSpread1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool footerShown() const;
    void setPageNumberCell(int column, int line, bool on);
    void showSaveCaption();
    // The option chosen, its caption bold, the save button's caption.
    void markOption(int index);

    PrintTarget target_;
    sheet::HeaderFont pending_;
    int line_ = 1, column_ = 1; // the current cell of the reading
    QHash<quint32, sheet::HeaderFont> fonts_;
};

void showHeaderFooter(PrintTarget target, QWidget* parent);

} // namespace qz::selfreports
