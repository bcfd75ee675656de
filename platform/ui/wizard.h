#pragma once
// The wizard of the period-end windows: pages standing one above the other
// over a navigation bar with the buttons "< 上一步", "下一步 >", "完成" and a
// cancel button. The window adds its pages in page order and opens the
// first; back and next move between the pages (back is off on the first
// page, next on the last); "完成" raises wizardFinished and the cancel
// button cancelled, on any page. The window decides what each means.
#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qz::ui {

class Wizard : public QWidget {
    Q_OBJECT
public:
    // cancelText: the cancel button's caption ("取消", "&取消").
    explicit Wizard(const QString& cancelText = QStringLiteral("取消"), QWidget* parent = nullptr);

    // Adds a page after the others; a title, when given, stands above it.
    // Answers the page's index.
    int addPage(QWidget* page, const QString& title = QString());
    int pageCount() const;
    int currentPage() const;
    QWidget* page(int index) const;
    // Shows page index (ignored outside the pages).
    void setCurrentPage(int index);
    QString pageTitle(int index) const;

    void back() { turn(Direction::Back); }
    void next() { turn(Direction::Next); }

    // The page change of back and next, when a handler is set: it is told the
    // direction before the page changes and may name the page to go to
    // (target, -1 for the neighbouring page) or keep the current page
    // (cancel). It reads the current page from the wizard.
    enum class Direction { Back, Next };
    using PageChangeHandler = std::function<void(Direction direction, int& target, bool& cancel)>;
    void setPageChangeHandler(PageChangeHandler handler) { pageChange_ = std::move(handler); }

    // Puts a widget on the navigation bar, left of its buttons.
    void addBarWidget(QWidget* w);

    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* finishButton() const { return finish_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void wizardFinished();
    void cancelled();
    void pageChanged(int index);

private:
    void turn(Direction direction);
    void updateButtons();
    PageChangeHandler pageChange_;
    QHBoxLayout* bar_;
    QStackedWidget* stack_;
    QLabel* title_;
    QStringList titles_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* finish_;
    QPushButton* cancel_;
};

} // namespace qz::ui
