#pragma once
// "错误日志": the basic-data wizard's list of failed import rows, one line per
// row, kept for as long as the wizard stays open. "关闭(&C)" hides it.
#include <QDialog>
#include <QStringList>

class QPushButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::finance {

class frmErrorMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmErrorMessage(QWidget* parent = nullptr);

    ui::ListGrid* fps1 = nullptr;
    QPushButton* cmdXPClose = nullptr;

    // A new last line of the list.
    void addLine(const QString& text);
    // The lines, first to last.
    QStringList lines() const;
};

} // namespace qz::finance
