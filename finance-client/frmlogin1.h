#pragma once
// "系统登陆": the server box and the usable account sets of its registry.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::finance {

class frmLogin1 : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin1(QWidget* parent = nullptr);

    // Fills the account-set list for a server; on any failure the list is
    // left empty, so OK cannot accept a set of another server.
    void loadStockList(const QString& server);
    // OK without opening the user window: checks the chosen line, builds and
    // stores the connection string. Answers true when a set was accepted.
    bool acceptSet();
    // The magnifier: opens the server settings.
    void openServerSettings();

    QLineEdit* txt0 = nullptr;   // server box
    QToolButton* ImgSeek = nullptr;
    // Header row 0, then one line per set (grid row = set index + 1):
    // 序号, 账套, hidden fDBName, hidden fVersion.
    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    // Sets are counted from 0.
    int setCount() const;
    int selectedSet() const; // -1 when none
    // Selects a set and scrolls it to the top; -1 selects none.
    void selectSet(int index);


private:
    void onOk();
    void onCancel();
    void clearList();
    bool loadGuard_ = false;
};

} // namespace qz::finance
