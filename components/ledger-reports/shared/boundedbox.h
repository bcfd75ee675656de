#pragma once
// The period and level boxes of the ledger filter windows: a number between
// a lower and an upper bound that the user steps with the arrow keys, Page
// Up / Page Down, the mouse wheel or the box's buttons. Every typed
// character is discarded, so typing never changes the value.
#include <QSpinBox>

namespace qz::ledger {

class BoundedBox : public QSpinBox {
    Q_OBJECT
public:
    explicit BoundedBox(QWidget* parent = nullptr);
    // Shows nothing (the window's set-up could not fill it).
    void setBlank();
    bool isBlank() const { return blank_; }
    void setBounded(int lower, int upper, int value);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    bool blank_ = false;
};

} // namespace qz::ledger
