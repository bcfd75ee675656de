#pragma once
// "关于Qz财务管理系统".
#include <QDialog>

class QLabel;
class QPushButton;

namespace qz::finance {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // The web address the vendor label opens: the setting "QzCommERP" /
    // "WebAddress" of the settings file, empty when not configured.
    static QString webAddress();

    QLabel* Label6 = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace qz::finance
