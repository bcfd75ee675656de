#pragma once
// The finance program's main window inside the frame.
#include <QWidget>

namespace qz::finance {

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
};

} // namespace qz::finance
