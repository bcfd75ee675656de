#pragma once
// The about box of a program: its caption, the product name as the heading,
// and the vendor's web address when one is configured. Each program shows
// this one window with its own texts.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace qz::common {

struct AboutTexts {
    QString caption; // "关于Qz财务管理系统", "关于Qz进销存(企业版)"
    QString product; // the heading: "Qz财务管理系统", "Qz进销存企业版"
    QString section; // the program's section of the settings file
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const AboutTexts& texts, QWidget* parent = nullptr);
    // The web address the vendor label opens: the key "WebAddress" of the
    // section in the settings file, empty when not configured.
    static QString webAddress(const QString& section);

    QLabel* product = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace qz::common
