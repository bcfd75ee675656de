#pragma once
// Pieces of the client programs' navigation panels: the banner, the pane
// headers of the left strip, the clickable entries and their pictures.
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace qz::common {

// A drawn picture of an entry: a rounded tile in the group's colour with the
// entry's sign on it.
QPixmap entryPicture(const QString& sign, const QColor& colour, int size);
// The small picture beside the first entry of a group of a right list.
QPixmap groupPicture(const QColor& colour, int size);

// The banner across the top of the main window.
class Banner : public QWidget {
    Q_OBJECT
public:
    // The program's name and version across the left of the banner.
    explicit Banner(const QString& title, QWidget* parent = nullptr);
    QLabel* lblTitle = nullptr;
    QLabel* lblBrand = nullptr;
    QLabel* lblContact = nullptr;
protected:
    void paintEvent(QPaintEvent* e) override;
};

// A pane header: a normal picture and a selected-look picture at the same
// place, with the pane title over them.
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    PaneHeader(int index, const QString& title, QWidget* parent = nullptr);
    int index() const { return index_; }
    bool isSelected() const { return selected_; }
    // Shows the selected-look picture (true) or the normal one.
    void setSelected(bool selected);
    // Title colours: black and bold (current), white and not bold.
    void setTitleCurrent(bool current);
    QLabel* title = nullptr;
signals:
    // A click on the normal picture or on the title.
    void pictureClicked(int index);
    void titleClicked(int index);
protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    int index_;
    bool selected_ = false;
};

// A clickable entry: in a left area a large picture with the caption under
// it; in a right list a line of text, optionally with a group picture.
class NavEntry : public QWidget {
    Q_OBJECT
public:
    enum Kind { Large, Text };
    NavEntry(Kind kind, const QString& caption, const QString& menu, const QPixmap& picture = {},
             QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    QString menu() const { return menu_; }
    QLabel* picture = nullptr; // null for a text entry
    QLabel* caption = nullptr;
    // The report id of a self-defined report shortcut (0 otherwise).
    int reportId = 0;
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // Runs the entry as a click would (nothing when disabled).
    void click();
signals:
    void clicked(NavEntry* entry);
    // The pointer came over the caption (or the picture of a large entry).
    void hovered(NavEntry* entry);
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
private:
    void applyLook();
    Kind kind_;
    QString menu_;
    bool highlighted_ = false;
};

} // namespace qz::common
