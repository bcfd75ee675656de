/*
 * Shows one borderless progress window for the length of a run and limits how often its text
 * changes. A StatusRun creates or reuses the window held in loaded(), and its destructor closes it
 * and empties that pointer. Callers ask due() before show(), which restarts the timer.
 */
#include "components/ledger-reports/shared/frmstatus.h"

#include "platform/ui/twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace qz::ledger {

namespace {

QPointer<FrmStatus>& loaded()
{
    static QPointer<FrmStatus> w;
    return w;
}

int px(int twips, const QWidget* w)
{
    return ui::twipsToPixels(twips, w->logicalDpiX());
}

} // namespace

FrmStatus::FrmStatus(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmstatus"));
    // Closing also deletes the window, which turns the QPointers to it null; the tests of window_
    // rely on that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(6930, this), px(1260, this));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(px(810, this), px(90, this), px(300, this), px(90, this));
    // The busy indicator stands where the animation clip played.
    Animation1 = new QProgressBar(this);
    // A range from 0 to 0 makes the bar a moving busy indicator.
    Animation1->setRange(0, 0);
    Animation1->setTextVisible(false);
    Animation1->setFixedWidth(px(1305, this));
    layout->addWidget(Animation1);
    layout->addSpacing(px(195, this));
    Label1 = new QLabel(QStringLiteral("正在进行操作,请稍候..."), this);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(12);
    Label1->setFont(f);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setWordWrap(true);
    layout->addWidget(Label1, 1);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

FrmStatus* statusWindow()
{
    return loaded();
}

StatusRun::StatusRun()
{
    if (!loaded())
        loaded() = new FrmStatus;
    window_ = loaded();
    window_->show();
    QApplication::processEvents();
    since_.start();
}

StatusRun::~StatusRun()
{
    QApplication::processEvents();
    if (window_)
        window_->close();
    loaded() = nullptr;
}

bool StatusRun::due() const
{
    // The first call answers true at once; afterwards 99 ms is too early and 100 ms is enough.
    return !shownOnce_ || since_.elapsed() >= 100;
}

void StatusRun::show(const QString& text)
{
    shownOnce_ = true;
    since_.restart();
    if (window_)
        window_->Label1->setText(text);
    QApplication::processEvents();
}

QString StatusRun::text() const
{
    return window_ ? window_->Label1->text() : QString();
}

} // namespace qz::ledger
