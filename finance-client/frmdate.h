#pragma once
// "请选择期间": the year and period whose figures a self-defined report run
// shows in its header. OK stores the header values for the report library and
// records the choice in the account set.
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace qz::finance {

// True when the last report-period window was closed with a successful OK;
// false when it was closed in any other way or its values could not be stored.
inline bool gDateConfirmed = false;

class frmDate : public QDialog {
    Q_OBJECT
public:
    explicit frmDate(QWidget* parent = nullptr);

    QDateEdit* DTPicker1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    int chosenYear() const;
    int chosenPeriod() const;

    // Stores Value1 to Value4 for the report header ("QzCW" / "ParamValue")
    // and the chosen year and period as codes 101 and 102. Answers false,
    // after showing why, when nothing could be stored.
    bool saveReportPeriod();
    // The OK button: stores the values; confirms and closes only when they
    // were stored.
    void confirm();

public slots:
    void reject() override;
};

} // namespace qz::finance
