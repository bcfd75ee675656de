/*
 * Edits one part of a report's page text at a time, header or footer, in a grid whose odd columns
 * hold text and whose even columns hold the font button for the cell to their left.
 * GetHeaderDetail decodes a code text into cells and fonts_; SaveConfiguration goes the way back
 * through GetCellData into the store and then the book's print settings. The checked option
 * decides which part is saved or cleared, so it has to change together with the grid's content.
 * Fonts live beside the grid, while a page number is known by its cell text alone.
 */
#include "components/self-reports/headerfooter.h"

#include "platform/ui/entrygrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qz::selfreports {

namespace {

constexpr int kLines = 9;
constexpr int kColumns = 6;
const QColor kPageNumberGrey(128, 128, 128);
const QColor kButtonLine(192, 192, 192);

quint32 key(int column, int line)
{
    return quint32(line) << 8 | quint32(column);
}

sheet::HeaderAlign alignOf(int column)
{
    return column == 1 ? sheet::HeaderAlign::Left : column == 3 ? sheet::HeaderAlign::Center : sheet::HeaderAlign::Right;
}

bool isTextColumn(int column)
{
    return column == 1 || column == 3 || column == 5;
}

} // namespace

headerfooter::headerfooter(PrintTarget target, QWidget* parent) : QDialog(parent), target_(target)
{
    setObjectName(QStringLiteral("headerfooter"));
    setWindowTitle(QStringLiteral("设置页眉页脚"));
    chooseFont = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok)
            font = chosen;
        return ok;
    };

    auto* title = new QLabel(QStringLiteral("自定义页眉页脚"), this);
    auto* apply = new QGroupBox(QStringLiteral("应用于"), this);
    auto* al = new QHBoxLayout(apply);
    Option3[0] = new QRadioButton(QStringLiteral("页眉"), apply);
    Option3[1] = new QRadioButton(QStringLiteral("页脚"), apply);
    Command3 = new QPushButton(QStringLiteral("保存页眉"), apply);
    Command4 = new QPushButton(QStringLiteral("清空"), apply);
    for (QWidget* w : {static_cast<QWidget*>(Option3[0]), static_cast<QWidget*>(Option3[1]),
                       static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4)})
        al->addWidget(w);
    fpSpread1 = new ui::EntryGrid(this);
    auto* hint = new QHBoxLayout;
    hint->addWidget(new QLabel(QStringLiteral("插入页数:"), this));
    hint->addWidget(new QLabel(QStringLiteral("点鼠标右键来插入或清除页数显示"), this));
    hint->addStretch(1);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    QHBoxLayout* buttons = ui::buttonRow({cmdXPOK, cmdXPClose});
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(apply);
    lay->addWidget(fpSpread1, 1);
    lay->addLayout(hint);
    lay->addLayout(buttons);
    resize(720, 420);

    connect(Option3[0], &QRadioButton::clicked, this, [this] { Option3_Click(0); });
    connect(Option3[1], &QRadioButton::clicked, this, [this] { Option3_Click(1); });
    connect(Command3, &QPushButton::clicked, this, &headerfooter::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &headerfooter::Command4_Click);
    connect(cmdXPOK, &QPushButton::clicked, this, &headerfooter::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &headerfooter::cmdXPClose_Click);
    connect(fpSpread1, &ui::EntryGrid::buttonClicked, this, &headerfooter::fpSpread1_ButtonClicked);
    connect(fpSpread1, &ui::EntryGrid::editModeChanged, this,
            [this](int, int, bool editing) { fpSpread1_EditMode(editing); });
    // Mouse events of a table view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    fpSpread1->view()->viewport()->installEventFilter(this);

    // Opening.
    InitSpread();
    GetHeaderDetail(target_.store.headerText(false));
    markOption(0);
    Command3->setEnabled(false);
}

void headerfooter::InitSpread()
{
    ui::EntryGrid& g = *fpSpread1;
    g.setColumnCount(kColumns);
    g.setRowCount(kLines);
    const char* headers[] = {"Left Justify", "", "Center", "", "Right Justify", ""};
    for (int c = 1; c <= kColumns; ++c) {
        g.setHeaderText(c, QString::fromLatin1(headers[c - 1]));
        if (isTextColumn(c)) {
            g.setColumnType(c, ui::CellType::text());
            g.setColumnWidthChars(c, 20);
        } else {
            g.setColumnType(c, ui::CellType::button(QStringLiteral("...")));
            g.setColumnWidthChars(c, 3);
            for (int r = 1; r <= kLines; ++r)
                g.setBackColor(c, r, kButtonLine);
        }
    }
    g.setColumnWidthChars(0, 5);
    for (int r = 1; r <= kLines; ++r)
        g.setText(0, r, QStringLiteral("Line ") + QString::number(r));
    g.setGridColor(Qt::white);
}

sheet::HeaderFont headerfooter::cellFont(int column, int line) const
{
    return fonts_.value(key(column, line), sheet::HeaderFont{QStringLiteral("MS Sans Serif"), 8.25});
}

bool headerfooter::isPageNumberCell(int column, int line) const
{
    return fpSpread1->text(column, line) == kPageNumberCell;
}

// Text, colour and lock change together: a page-number cell is grey and locked so that its marker
// can't be typed over. Switching it off empties the cell, whatever it held.
void headerfooter::setPageNumberCell(int column, int line, bool on)
{
    ui::EntryGrid& g = *fpSpread1;
    g.setText(column, line, on ? kPageNumberCell : QString());
    g.setTextColor(column, line, on ? kPageNumberGrey : QColor(Qt::black));
    g.setLocked(column, line, on);
}

void headerfooter::AddCellData(int column)
{
    column_ = column;
    fonts_.insert(key(column_, line_), pending_);
}

// Replaces the whole grid content by the decoded text. An empty text stops after the reset, which
// is how Command4_Click blanks the grid.
void headerfooter::GetHeaderDetail(const QString& text)
{
    ui::EntryGrid& g = *fpSpread1;
    // An editor still open would hold typed text that belongs to the content being replaced.
    g.cancelEdit();
    for (int r = 1; r <= kLines; ++r)
        for (int c = 1; c <= kColumns; c += 2)
            setPageNumberCell(c, r, false);
    fonts_.clear();
    pending_ = {};
    line_ = column_ = 1;
    if (text.isEmpty())
        return;
    const sheet::HeaderCodes codes = sheet::readHeaderCodes(text, true);
    // Lines past the ninth are not shown. Parts 0, 1 and 2 go to columns 1, 3 and 5, and lines
    // count from 0 in codes but from 1 in the grid.
    for (int l = 0; l < codes.lines.size() && l < kLines; ++l) {
        for (int k = 0; k < 3; ++k) {
            const sheet::HeaderPart& part = codes.lines[l].parts[size_t(k)];
            const int column = 1 + 2 * k;
            // A font equal to the default-made one is not stored, so cellFont answers its own
            // fallback for that cell.
            if (part.font != sheet::HeaderFont{})
                fonts_.insert(key(column, l + 1), part.font);
            if (part.pageNumber)
                setPageNumberCell(column, l + 1, true);
            else if (!part.text.isEmpty())
                g.setText(column, l + 1, part.text);
        }
    }
    // Told after the filling, so whatever was decoded is already in the grid.
    if (codes.error != sheet::HeaderError::None)
        ui::msgBox(this, QStringLiteral("GetHeaderDetail"), ui::Icon::None, sheet::headerErrorText(codes.error));
}

// Turns one cell back into code text. For a page number only the flag is set, since the marker
// shown in the grid must not go out as literal text.
QString headerfooter::GetCellData(int column, int line) const
{
    sheet::HeaderPart part;
    part.font = cellFont(column, line);
    part.pageNumber = isPageNumberCell(column, line);
    if (!part.pageNumber)
        part.text = fpSpread1->text(column, line);
    return sheet::headerPartCode(part, alignOf(column));
}

bool headerfooter::footerShown() const
{
    return Option3[1]->isChecked();
}

void headerfooter::SaveConfiguration()
{
    ui::EntryGrid& g = *fpSpread1;
    // Text still in the cell editor is not yet in the grid, so it is committed before the cells
    // are read.
    g.commitEdit();
    QApplication::processEvents();
    QString text;
    int last = 0;
    for (int r = 1; r <= kLines; ++r)
        for (int c = 1; c <= kColumns; c += 2)
            if (!g.text(c, r).isEmpty())
                last = r;
    for (int r = 1; r <= last; ++r) {
        for (int c = 1; c <= kColumns; c += 2)
            if (!g.text(c, r).isEmpty())
                text += GetCellData(c, r);
        text += QStringLiteral("/n");
    }
    const bool footer = footerShown();
    // The store goes first: when it answers false, the book's print settings keep the text they
    // had.
    if (!target_.store.writeHeaderText(this, footer, text))
        return;
    (footer ? target_.book.printSettings().footer : target_.book.printSettings().header) = text;
}

void headerfooter::showSaveCaption()
{
    Command3->setText(footerShown() ? QStringLiteral("保存页脚") : QStringLiteral("保存页眉"));
}

// setChecked emits toggled but not clicked, so marking an option from code doesn't run
// Option3_Click and reload the grid.
void headerfooter::markOption(int index)
{
    Option3[size_t(index)]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        QFont f = Option3[size_t(i)]->font();
        f.setBold(i == index);
        Option3[size_t(i)]->setFont(f);
    }
    showSaveCaption();
}

// The grid holds one part at a time and is refilled from the store, not from the book's print
// settings, on each click.
void headerfooter::Option3_Click(int index)
{
    markOption(index);
    GetHeaderDetail(target_.store.headerText(index == 1));
}

void headerfooter::Command3_Click()
{
    SaveConfiguration();
    Command3->setEnabled(false);
}

// Clears the shown part in the book's print settings and in the grid; this doesn't touch the
// store, which is written in SaveConfiguration.
void headerfooter::Command4_Click()
{
    if (ui::msgBox(this, QStringLiteral("清除文本"), ui::Icon::None, QStringLiteral("确定要清除吗?"), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    (footerShown() ? target_.book.printSettings().footer : target_.book.printSettings().header).clear();
    GetHeaderDetail(QString());
}

void headerfooter::cmdXPOK_Click()
{
    SaveConfiguration();
    accept();
}

void headerfooter::cmdXPClose_Click()
{
    reject();
}

void headerfooter::fpSpread1_EditMode(bool editing)
{
    if (editing)
        Command3->setEnabled(true);
}

// Works on the grid's active cell, not on the position of the pointer. A page number is taken out
// and an empty cell gets one without a question; only other text is asked about, since it would be
// lost.
void headerfooter::fpSpread1_MouseUp(Qt::MouseButton button)
{
    ui::EntryGrid& g = *fpSpread1;
    const int column = g.activeCol(), line = g.activeRow();
    if (button != Qt::RightButton || !isTextColumn(column) || line < 1)
        return;
    if (isPageNumberCell(column, line)) {
        setPageNumberCell(column, line, false);
    } else if (g.text(column, line).isEmpty()) {
        setPageNumberCell(column, line, true);
    } else if (ui::msgBox(this, QStringLiteral("替换现有文本"), ui::Icon::Question,
                          QStringLiteral("插入页数将会替换当前的文本,确定吗?"), ui::Buttons::YesNo)
               == ui::Answer::Yes) {
        setPageNumberCell(column, line, true);
    }
}

// The button in column 2, 4 or 6 serves the text cell to its left, so a click in column 4 sets the
// font of column 3. The chosen font is kept in fonts_ and reaches the code text at the next save.
void headerfooter::fpSpread1_ButtonClicked(int column, int line)
{
    if (isTextColumn(column) || column < 2 || column > kColumns || line < 1 || line > kLines)
        return;
    const int target = column - 1;
    const sheet::HeaderFont now = cellFont(target, line);
    QFont font(now.name);
    // Qt wants a point size above zero, so a stored size of 0 becomes 8.25.
    font.setPointSizeF(now.size > 0 ? now.size : 8.25);
    font.setBold(now.bold);
    font.setItalic(now.italic);
    font.setUnderline(now.underline);
    font.setStrikeOut(now.strike);
    if (!chooseFont || !chooseFont(font))
        return;
    // The colour is no part of the code text: only the font is taken.
    fonts_.insert(key(target, line), sheet::HeaderFont{font.family(), font.pointSizeF(), font.bold(), font.italic(),
                                                       font.underline(), font.strikeOut()});
}

// Looks at the release and passes it on, so the grid still does its own mouse handling.
bool headerfooter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        fpSpread1_MouseUp(static_cast<QMouseEvent*>(event)->button());
    return QDialog::eventFilter(watched, event);
}

void showHeaderFooter(PrintTarget target, QWidget* parent)
{
    headerfooter w(target, parent);
    w.exec();
}

} // namespace qz::selfreports
