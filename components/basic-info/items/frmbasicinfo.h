#pragma once
// frmBasicInfo, the item card: one item of an accounting-item class, built at
// every opening from the class's field dictionary as a two-column grid
// (caption, value) with the field's data in hidden columns. Reference fields
// take their value from a drop-down list of the referenced rows and look a
// typed code up when the cell is left. The card saves a new item, a new
// group ("上级组" mode) or a change of the item it shows, steps through the
// items its list shows, and brings that list up to date after each save.
//
// The SQL lives in itemcard.cpp (reading) and itemsave.cpp (saving); the
// window fills and reads its grid.
#include <QComboBox>
#include <QDialog>
#include <QVector>
#include <functional>

class QAction;
class QMenu;
class QToolBar;

namespace qz::ui {
class EntryGrid;
}

namespace qz::basicinfo {

class frmBasicInfoList;

// The value list: an editable drop-down over a reference field's value cell.
// Its rows hold code, name and id; its text is the code.
class ValueList : public QComboBox {
public:
    explicit ValueList(QWidget* parent);
    std::function<void(int key)> onKeyDown; // a key goes down in the list's text
    std::function<void()> onClose;          // the drop-down closed
    std::function<void()> onMismatch;       // typed text that begins no row's code
    std::function<void()> onEdited;         // typed text taken
    void hidePopup() override;
    // Hides the list without the close event (the card moves it away).
    void hideQuietly();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool quiet_ = false;
};

class frmBasicInfo : public QDialog {
    Q_OBJECT
public:
    // Grid columns (hidden from column 3 on).
    enum Col {
        ColCaption = 1, ColValue, ColFieldName, ColType, ColDecimals, ColValueClass, ColRefId, ColDefault, ColIsNull,
        ColMax, ColMin, ColItemType, ColCount = ColItemType
    };

    // Builds the card and, for a change (frmItem.txtIsUpdate "1"), loads the
    // item of txtFinterid. list: the item list to refresh after a save (none
    // in tests of the card alone).
    explicit frmBasicInfo(frmBasicInfoList* list = nullptr, QWidget* parent = nullptr);

    bool initFps();
    bool getBasicInfo();
    bool isShowList(int col, int row);
    void fps1_LeaveCell(int col, int row, int newCol, int newRow);
    void fps1_Click(int col, int row);
    void listInfo_KeyDown(int key);
    void listInfo_Close();
    void listInfo_Mismatch();

    // The save.
    void MenuSave_Click();
    bool checkEmpty();
    void changeStatus(short status); // 1 item entry, else group entry
    void clearControlValue();
    void MenuNewAfterSave_Click();
    void toolbarClicked(const QString& key);

    bool isReference(int row) const;
    bool groupMode() const { return groupMode_; }
    qint32 unitGroupId() const { return unitGroupId_; }
    QAction* button(const QString& key) const;

    QMenu* MenuFile = nullptr;
    QAction* MenuFileClose = nullptr;
    QMenu* MenuEdit = nullptr;
    QAction* MenuSave = nullptr;
    QAction* MenuNewAfterSave = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QAction* navSeparator = nullptr; // the separator behind the navigation buttons
    ui::EntryGrid* fps1 = nullptr;
    ValueList* listInfo = nullptr;

private:
    void setCaptionWord(const QString& word);
    void navigate(int position);
    void hideList();
    void refreshList(bool groupSaved);
    bool isUpdate() const;

    frmBasicInfoList* list_;
    bool groupMode_ = false;
    qint32 unitGroupId_ = 0;
    QString listOldText_;
    int listRow_ = 0; // the row the value list was last opened for
};

// The item list's opener of the card: shows it modally over the list.
void showBasicInfoCard(frmBasicInfoList& list);

} // namespace qz::basicinfo
