#pragma once
// The profit-and-loss transfer wizard "结转损益": page 1 takes the voucher
// word and the explanation, page 2 shows against which account each
// profit-and-loss account is transferred. "完成" checks that every account
// has its target, runs the transfer (sp_WQ_periodEndSY), shows its answer
// and closes; "取消" closes.
#include "platform/db/connection.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qz::ui {
class EntryGrid;
class Wizard;
} // namespace qz::ui

namespace qz::voucher {

struct WordChoices;
struct GeneratedAnswer;

// The voucher-word combo of both period-end wizards: the names shown, the
// ids as item data, the drop-down as tall as the words (at most 8 rows), the
// default word chosen.
void fillWordCombo(QComboBox* combo, const WordChoices& choices);

// The run of both wizards: run on the library's connection, then its answer
// with the information icon (generatedMessage, with the word of the combo);
// true when the voucher was generated. A failed open or a database error
// shows its own message and answers false.
bool runGeneratingProcedure(QWidget* window, const QComboBox* word,
                            const std::function<GeneratedAnswer(db::Connection&)>& run);

class FrmPeriodCloseSY : public QDialog {
    Q_OBJECT
public:
    // Adds the pages, opens page 1 and loads (getBasicInfo).
    explicit FrmPeriodCloseSY(QWidget* parent = nullptr);

    ui::Wizard* GWizNav;
    QLabel* Label1;
    QComboBox* PC0;     // voucher word: the name shown, the id as item data
    QLineEdit* txt1;    // explanation
    QLabel* Text1;      // the note above the grid
    ui::EntryGrid* fps1; // 科目代码, 科目名称, 本年利润科目

    // Fills the grid and the word list; false after a failure.
    bool getBasicInfo();
    // "完成": the finish check, the run, then the window closes.
    void GWizNav_WizardFinished();
    void GWizNav_Cancel();
    // Runs the transfer and shows its answer; true when the voucher was
    // generated.
    bool periodEndAdjustRate();
};

// Shows the wizard modally over the active window.
void openPeriodCloseSY();

} // namespace qz::voucher
