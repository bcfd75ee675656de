/*
 * Fills and saves the property pages and the field table of the designer. A Binder pairs editors
 * with functions that find the value in the DesignState at the moment of use, so one set of
 * editors serves whatever is selected. Values flow two ways: load() copies state to editors with
 * their signals blocked, and an edit goes through store() into the state and on to touch(). The
 * flags storing_ and loading_ break the loop between the two directions. PropertyPanel::load()
 * also picks the page for the selection; FieldList keeps its own table in step and reports
 * double-clicked fields.
 */
#include "platform/report/designerpanel.h"

#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace qz::report {

namespace {

// This list and the next are only suggestions: the combo boxes that show them are editable, so
// other texts can be typed.
const QStringList kFamilies{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("黑体"),
                            QStringLiteral("楷体"), QStringLiteral("仿宋")};
const QStringList kFormats{QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("#,##0"),
                           QStringLiteral("0"),        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日")};

// A member of the object a getter answers (nullptr while there is none).
template <typename Get, typename T, typename O>
std::function<T*()> member(Get get, T O::*m)
{
    // The pointer is worked out at each call and not kept, because the selected object changes
    // while the editors stay. With no object it is nullptr, and callers must test for that.
    return [=]() -> T* {
        O* o = get();
        return o ? &(o->*m) : nullptr;
    };
}

// Binds editors of a form to values of the design state: each binding
// loads its editor from the state and writes every edit back.
class Binder {
public:
    // The storing flag is kept by reference: it is the panel's own, so the panel sees it set while
    // a binding writes.
    Binder(QWidget* owner, std::function<void()> touched, bool& storing)
        : owner_(owner), touched_(std::move(touched)), storing_(storing)
    {
    }

    void load()
    {
        for (const auto& l : loaders_)
            l();
    }

    QLineEdit* text(QFormLayout* form, const QString& label, const char* name, std::function<QString*()> target)
    {
        auto* e = new QLineEdit(owner_);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(TemplateLimits::kText);
        form->addRow(label, e);
        loaders_.append([=, this] { set(e, [&] { e->setText(target() ? *target() : QString()); }); });
        // textEdited comes from the user's typing and not from setText().
        QObject::connect(e, &QLineEdit::textEdited, owner_, [=, this](const QString& v) {
            store([&] {
                if (QString* t = target())
                    *t = v;
            });
        });
        return e;
    }

    QComboBox* choice(QFormLayout* form, const QString& label, const char* name, const QStringList& items,
                      std::function<QString*()> target, std::function<QStringList()> itemsNow = {})
    {
        auto* e = new QComboBox(owner_);
        e->setObjectName(QLatin1String(name));
        e->setEditable(true);
        e->addItems(items);
        form->addRow(label, e);
        loaders_.append([=, this] {
            set(e, [&] {
                // Names can have changed since the last load, so the list is built again.
                // Refilling puts the first item into the box, which is why the stored text is set
                // after it; a text missing from the list still shows.
                if (itemsNow) {
                    e->clear();
                    e->addItems(itemsNow());
                }
                e->setEditText(target() ? *target() : QString());
            });
        });
        // Sent for typed text as well as for a picked item.
        QObject::connect(e, &QComboBox::currentTextChanged, owner_, [=, this](const QString& v) {
            store([&] {
                // The combo box sets no length limit, so the text is cut here.
                if (QString* t = target())
                    *t = v.left(TemplateLimits::kText);
            });
        });
        return e;
    }

    // A fixed list whose item index is the stored number, so the items must stand in the order of
    // the values that get and put convert. Without a value the first item shows.
    QComboBox* options(QFormLayout* form, const QString& label, const char* name, const QStringList& items,
                       std::function<std::optional<int>()> get, std::function<void(int)> put)
    {
        auto* e = new QComboBox(owner_);
        e->setObjectName(QLatin1String(name));
        e->addItems(items);
        form->addRow(label, e);
        loaders_.append([=, this] { set(e, [&] { e->setCurrentIndex(get().value_or(0)); }); });
        QObject::connect(e, &QComboBox::currentIndexChanged, owner_, [=, this](int i) {
            store([&] {
                // put runs only after get() gave a value, here and in number() and check(), so a
                // put function may use its target without testing it. Index -1 means no item.
                if (get() && i >= 0)
                    put(i);
            });
        });
        return e;
    }

    QDoubleSpinBox* number(QFormLayout* form, const QString& label, const char* name, double max,
                           std::function<std::optional<double>()> get, std::function<void(double)> put, int decimals = 0)
    {
        auto* e = new QDoubleSpinBox(owner_);
        e->setObjectName(QLatin1String(name));
        // Editors with decimals start at 1 and whole-number editors at 0. The only ones with
        // decimals here are the font sizes, which so cannot be set to 0.
        e->setRange(decimals ? 1 : 0, max);
        e->setDecimals(decimals);
        // Values are written at each key press, not only when the field is left.
        e->setKeyboardTracking(true);
        form->addRow(label, e);
        // The box rounds what it shows to its decimals, but signals are blocked, so 12.4 shown as
        // 12 stays 12.4 in the template until someone edits it.
        loaders_.append([=, this] { set(e, [&] { e->setValue(get().value_or(0)); }); });
        QObject::connect(e, &QDoubleSpinBox::valueChanged, owner_, [=, this](double v) {
            store([&] {
                if (get())
                    put(v);
            });
        });
        return e;
    }

    // Wraps a pointer target as get and put; the pointer is asked for again in put, after get()
    // has shown that it is there.
    QDoubleSpinBox* number(QFormLayout* form, const QString& label, const char* name, double max,
                           std::function<double*()> target, int decimals = 0)
    {
        return number(
            form, label, name, max,
            [=]() -> std::optional<double> {
                if (double* t = target())
                    return *t;
                return std::nullopt;
            },
            [=](double v) { *target() = v; }, decimals);
    }

    QCheckBox* check(QFormLayout* form, const QString& label, const char* name, std::function<std::optional<bool>()> get,
                     std::function<void(bool)> put)
    {
        auto* e = new QCheckBox(label, owner_);
        e->setObjectName(QLatin1String(name));
        // The box carries its own label, so the label column stays empty.
        form->addRow(QString(), e);
        loaders_.append([=, this] { set(e, [&] { e->setChecked(get().value_or(false)); }); });
        QObject::connect(e, &QCheckBox::toggled, owner_, [=, this](bool v) {
            store([&] {
                if (get())
                    put(v);
            });
        });
        return e;
    }

    QCheckBox* check(QFormLayout* form, const QString& label, const char* name, std::function<bool*()> target)
    {
        return check(
            form, label, name,
            [=]() -> std::optional<bool> {
                if (bool* t = target())
                    return *t;
                return std::nullopt;
            },
            [=](bool v) { *target() = v; });
    }

    // Family, size and style of a font.
    void font(QFormLayout* form, const QString& prefix, const char* name, std::function<Font*()> target)
    {
        // The pointers that qPrintable() gives below end with their statement. The helpers copy
        // the name into the object name before they return, so no binding may keep the pointer.
        const QString n = QLatin1String(name);
        choice(form, prefix + QStringLiteral("字体"), qPrintable(n + "Family"), kFamilies, member(target, &Font::family));
        number(
            form, prefix + QStringLiteral("字号"), qPrintable(n + "Size"), TemplateLimits::kFontSize,
            member(target, &Font::size),
            1);
        check(form, prefix + QStringLiteral("粗体"), qPrintable(n + "Bold"), member(target, &Font::bold));
        check(form, prefix + QStringLiteral("斜体"), qPrintable(n + "Italic"), member(target, &Font::italic));
        check(form, prefix + QStringLiteral("下划线"), qPrintable(n + "Underline"), member(target, &Font::underline));
    }

private:
    template <typename W, typename F>
    void set(W* w, F f)
    {
        // Blocked signals keep a load from being written back as an edit. The former blocking
        // state is put back, not simply false.
        const bool blocked = w->blockSignals(true);
        f();
        w->blockSignals(blocked);
    }
    template <typename F>
    void store(F f)
    {
        // The flag must cover touched_() as well: a reload in answer to the change would rewrite
        // the editor under the user's cursor while typing.
        storing_ = true;
        f();
        touched_();
        storing_ = false;
    }

    QWidget* owner_;
    std::function<void()> touched_;
    bool& storing_;
    QVector<std::function<void()>> loaders_;
};

// The object name of the page is what load() searches for and currentPage() returns.
QFormLayout* page(QStackedWidget* pages, const QString& name)
{
    auto* w = new QWidget(pages);
    w->setObjectName(name);
    auto* form = new QFormLayout(w);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    pages->addWidget(w);
    return form;
}

// The order must follow the numbers of Align, because the chosen index is cast to it.
QStringList alignNames()
{
    return {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")};
}

QString kindName(ControlKind k)
{
    switch (k) {
    case ControlKind::StaticText:
        return QStringLiteral("文本框");
    case ControlKind::FieldBox:
        return QStringLiteral("字段框");
    case ControlKind::SystemBox:
        return QStringLiteral("系统变量框");
    case ControlKind::Line:
        return QStringLiteral("线条");
    case ControlKind::Box:
        return QStringLiteral("方框");
    }
    return {};
}

} // namespace

struct PropertyPanel::Editors {
    Editors(QWidget* owner, std::function<void()> touched, bool& storing) : bind(owner, std::move(touched), storing) {}
    Binder bind;
    QLabel* kind = nullptr;
    QFormLayout* controlForm = nullptr;
    QVector<QPair<QWidget*, QVector<ControlKind>>> kindRows; // rows shown only for some kinds
};

PropertyPanel::PropertyPanel(DesignState* state, QWidget* parent) : QWidget(parent), state_(state)
{
    pages_ = new QStackedWidget(this);
    editors_ = std::make_unique<Editors>(this, [this] { state_->touch(); }, storing_);
    Binder& b = editors_->bind;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(pages_);

    // Each getter asks the state anew and gives nullptr while nothing of its kind is selected,
    // which leaves the bindings built on it idle.
    auto ctl = [this] { return state_->selectedControl(); };
    auto col = [this] { return state_->selectedColumn(); };
    auto sec = [this] { return state_->selectedSection(); };
    auto fieldNames = [this] {
        // The empty first name lets a binding be cleared by picking it.
        QStringList names{QString()};
        for (const Field& f : state_->tpl().fields)
            names << f.name;
        return names;
    };

    // the report
    QFormLayout* report = page(pages_, QStringLiteral("report"));
    b.text(report, QStringLiteral("报表标题"), "reportTitle", [this] { return &state_->edit().title; });
    auto* paper = new QLabel(this);
    paper->setObjectName(QStringLiteral("paper"));
    report->addRow(QStringLiteral("纸张"), paper);

    // a report header or footer
    QFormLayout* section = page(pages_, QStringLiteral("section"));
    b.number(section, QStringLiteral("高度"), "sectionHeight", TemplateLimits::kLength, member(sec, &Section::height));
    b.check(section, QStringLiteral("每页重复打印"), "repeatOnPage", member(sec, &Section::repeatOnPage));

    // the detail grid
    QFormLayout* grid = page(pages_, QStringLiteral("grid"));
    b.number(grid, QStringLiteral("标题行高"), "titleHeight", TemplateLimits::kLength,
             [this] { return &state_->edit().grid.titleHeight; });
    b.number(grid, QStringLiteral("数据行高"), "rowHeight", TemplateLimits::kLength,
             [this] { return &state_->edit().grid.rowHeight; });
    b.font(grid, QStringLiteral("标题"), "titleFont", [this] { return &state_->edit().grid.titleFont; });
    b.font(grid, QStringLiteral("内容"), "contentFont", [this] { return &state_->edit().grid.contentFont; });
    b.check(grid, QStringLiteral("标题行和表格线属于表单（套打时不打印）"), "gridFormOnly",
            [this] { return &state_->edit().grid.formOnly; });
    // The editor works in doubles while the count is an int; with no decimals the conversion loses
    // nothing.
    b.number(
        grid, QStringLiteral("每页行数（0 为排满）"), "rowsPerPage", TemplateLimits::kRowsPerPage,
        [this]() -> std::optional<double> { return state_->edit().grid.rowsPerPage; },
        [this](double v) { state_->edit().grid.rowsPerPage = int(v); });
    b.choice(grid, QStringLiteral("按字段分页"), "pageGroupField", {},
             [this] { return &state_->edit().grid.pageGroupField; }, fieldNames);

    // a control
    QFormLayout* control = page(pages_, QStringLiteral("control"));
    editors_->controlForm = control;
    editors_->kind = new QLabel(this);
    editors_->kind->setObjectName(QStringLiteral("controlKind"));
    control->addRow(QStringLiteral("类型"), editors_->kind);
    using K = ControlKind;
    const QVector<K> texts{K::StaticText, K::FieldBox, K::SystemBox};
    // Notes for which kinds an editor's row is shown; load() applies it when a control is
    // selected.
    auto only = [this](QWidget* w, QVector<K> kinds) { editors_->kindRows.append({w, kinds}); };
    b.text(control, QStringLiteral("名称"), "controlName", member(ctl, &Control::name));
    only(b.text(control, QStringLiteral("文本"), "controlText",
                member(ctl, &Control::text)),
         texts);
    only(b.choice(
             control, QStringLiteral("字段"), "controlField", {},
             member(ctl, &Control::field),
             fieldNames),
         {K::FieldBox});
    // The items have to follow the order of SystemValue's numbers, since the index is cast to it.
    only(b.options(
             control, QStringLiteral("系统变量"), "controlSystem",
             {QStringLiteral("页码"), QStringLiteral("总页数"), QStringLiteral("打印日期")},
             [ctl]() -> std::optional<int> {
                 if (Control* c = ctl())
                     return int(c->system);
                 return std::nullopt;
             },
             [ctl](int i) { ctl()->system = SystemValue(i); }),
         {K::SystemBox});
    only(b.choice(control, QStringLiteral("格式"), "controlFormat", kFormats,
                  member(ctl, &Control::format)),
         {K::FieldBox, K::SystemBox});
    const char* geometry[] = {"controlLeft", "controlTop", "controlWidth", "controlHeight"};
    const QString geometryLabels[] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("宽"), QStringLiteral("高")};
    // Four editors over one rectangle. Left and top move it and keep its size: a control at 100
    // with width 400, set to left 250, ends at 650 and not at 500. Width and height keep the top
    // left corner.
    for (int i = 0; i < 4; ++i)
        b.number(
            control, geometryLabels[i], geometry[i], TemplateLimits::kLength,
            [ctl, i]() -> std::optional<double> {
                Control* c = ctl();
                if (!c)
                    return std::nullopt;
                const double v[] = {c->rect.left(), c->rect.top(), c->rect.width(), c->rect.height()};
                return v[i];
            },
            [ctl, i](double v) {
                QRectF& r = ctl()->rect;
                if (i == 0)
                    r.moveLeft(v);
                else if (i == 1)
                    r.moveTop(v);
                else if (i == 2)
                    r.setWidth(v);
                else
                    r.setHeight(v);
            });
    // font() returns no editors, so its rows are found by number: the row count before the call is
    // the first of the five it adds, and the loop picks the field widget of each.
    const int fontFirst = control->rowCount();
    b.font(control, QString(), "controlFont", member(ctl, &Control::font));
    for (int row = fontFirst; row < control->rowCount(); ++row)
        only(control->itemAt(row, QFormLayout::FieldRole)->widget(), texts);
    only(b.options(
             control, QStringLiteral("对齐"), "controlAlign", alignNames(),
             [ctl]() -> std::optional<int> {
                 if (Control* c = ctl())
                     return int(c->align);
                 return std::nullopt;
             },
             [ctl](int i) { ctl()->align = Align(i); }),
         texts);
    const QString edges[] = {QStringLiteral("左边框"), QStringLiteral("上边框"), QStringLiteral("右边框"),
                             QStringLiteral("下边框")};
    const char* edgeNames[] = {"borderLeft", "borderTop", "borderRight", "borderBottom"};
    // Bit i of border is edge i: left 1, top 2, right 4, bottom 8. From border 5 (left and right),
    // switching top on gives 7 and then switching left off gives 6; the other bits stay.
    for (int i = 0; i < 4; ++i)
        only(b.check(
                 control, edges[i], edgeNames[i],
                 [ctl, i]() -> std::optional<bool> {
                     if (Control* c = ctl())
                         return (c->border & (1 << i)) != 0;
                     return std::nullopt;
                 },
                 [ctl, i](bool on) {
                     Control* c = ctl();
                     c->border = on ? (c->border | (1 << i)) : (c->border & ~(1 << i));
                 }),
             texts);
    b.number(control, QStringLiteral("线宽"), "controlLineWidth", 1440, member(ctl, &Control::lineWidth));
    b.check(control, QStringLiteral("属于表单（套打时不打印）"), "controlFormOnly", member(ctl, &Control::formOnly));

    // a column of the detail grid
    QFormLayout* column = page(pages_, QStringLiteral("column"));
    b.text(column, QStringLiteral("标题"), "columnTitle", member(col, &DetailColumn::title));
    b.number(column, QStringLiteral("宽度"), "columnWidth", TemplateLimits::kLength, member(col, &DetailColumn::width));
    b.choice(
        column, QStringLiteral("字段"), "columnField", {},
        member(col, &DetailColumn::field),
        fieldNames);
    b.choice(column, QStringLiteral("格式"), "columnFormat", kFormats, member(col, &DetailColumn::format));
    b.check(column, QStringLiteral("零值显示为空白"), "blankWhenZero", member(col, &DetailColumn::blankWhenZero));
    b.options(
        column, QStringLiteral("对齐"), "columnAlign", alignNames(),
        [col]() -> std::optional<int> {
            if (DetailColumn* c = col())
                return int(c->align);
            return std::nullopt;
        },
        [col](int i) { col()->align = Align(i); });

    // Changes made elsewhere, such as a drag on the canvas, reload the editors; the panel's own
    // edits do not, since store() has set the flag.
    connect(state_, &DesignState::changed, this, [this] {
        if (!storing_)
            load();
    });
    connect(state_, &DesignState::selectionChanged, this, &PropertyPanel::load);
    load();
}

// Defined here, after Editors, because that has to be a complete type where it is deleted.
PropertyPanel::~PropertyPanel() = default;

QString PropertyPanel::currentPage() const
{
    return pages_->currentWidget()->objectName();
}

void PropertyPanel::load()
{
    const DesignSelection& sel = state_->selection();
    // The report page stands when nothing else matches, so an empty selection shows the report's
    // title and paper.
    QString name = QStringLiteral("report");
    if (state_->selectedSection())
        name = QStringLiteral("section");
    else if (sel.kind == DesignSelection::Grid)
        name = QStringLiteral("grid");
    else if (state_->selectedControl())
        name = QStringLiteral("control");
    else if (state_->selectedColumn())
        name = QStringLiteral("column");
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName() == name)
            pages_->setCurrentIndex(i);

    const PageSetup& ps = state_->tpl().page;
    if (auto* paper = findChild<QLabel*>(QStringLiteral("paper")))
        paper->setText(QStringLiteral("%1 %2，边距 左%3 右%4 上%5 下%6（缇）")
                           .arg(ps.pageSize().name(), ps.orientation == 1 ? QStringLiteral("横向") : QStringLiteral("纵向"))
                           .arg(ps.left)
                           .arg(ps.right)
                           .arg(ps.top)
                           .arg(ps.bottom));
    // Rows are shown by kind: a Line or Box has no text, font, alignment or border rows, and the
    // field row appears only for a FieldBox.
    if (const Control* c = state_->selectedControl()) {
        editors_->kind->setText(kindName(c->kind));
        for (const auto& [w, kinds] : editors_->kindRows)
            editors_->controlForm->setRowVisible(w, kinds.contains(c->kind));
    }
    // All pages are loaded, not just the shown one; editors without an object get an empty or
    // default value, and nothing is written.
    editors_->bind.load();
}

FieldList::FieldList(DesignState* state, QWidget* parent) : QWidget(parent), state_(state)
{
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("fields"));
    table_->setHorizontalHeaderLabels({QStringLiteral("字段名"), QStringLiteral("类型")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers, because it activates the field for binding.
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    auto* add = new QPushButton(QStringLiteral("新增字段"), this);
    auto* remove = new QPushButton(QStringLiteral("删除字段"), this);
    add->setObjectName(QStringLiteral("addField"));
    remove->setObjectName(QStringLiteral("removeField"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("字段列表（双击字段：绑定到所选列或字段框）"), this));
    lay->addWidget(table_);
    lay->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        const int i = state_->addField();
        if (i >= 0)
            table_->setCurrentCell(i, 0);
    });
    connect(remove, &QPushButton::clicked, this, [this] { state_->removeField(table_->currentRow()); });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // load() puts in new items, which raises this signal too; the flag tells those from the
        // user's edits.
        if (loading_ || item->column() != 0)
            return;
        // The table already shows the refused text, so load() puts the stored name back.
        if (!state_->renameField(item->row(), item->text())) {
            ui::warn(this, window()->windowTitle(), QStringLiteral("字段名不能为空，也不能与其他字段重名。"));
            load();
        }
    });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < state_->tpl().fields.size())
            emit fieldActivated(state_->tpl().fields[row].name);
    });
    connect(state_, &DesignState::changed, this, &FieldList::load);
    load();
}

void FieldList::load()
{
    loading_ = true;
    const QVector<Field>& fields = state_->tpl().fields;
    const int current = table_->currentRow();
    // Rows past the end go away with their combo boxes; rows that stay keep theirs.
    table_->setRowCount(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(fields[i].name));
        // The combo box of a row is reused, since a type change calls touch() while that box's
        // signal is still running, and a load in answer must not replace the box.
        auto* type = qobject_cast<QComboBox*>(table_->cellWidget(i, 1));
        if (!type) {
            type = new QComboBox(table_);
            for (FieldType t : kFieldTypes)
                type->addItem(fieldTypeName(t), int(t));
            table_->setCellWidget(i, 1, type);
            connect(type, &QComboBox::currentIndexChanged, this, [this, type] {
                if (loading_)
                    return;
                // The row is found by the widget when the type changes, not remembered from when
                // the box was made.
                for (int row = 0; row < table_->rowCount(); ++row)
                    if (table_->cellWidget(row, 1) == type && row < state_->tpl().fields.size()) {
                        state_->edit().fields[row].type = FieldType(type->currentData().toInt());
                        state_->touch();
                    }
            });
        }
        // Boxes stay with their row while fields shift: after the first of three fields is
        // removed, the box of row 0 is set to the type of the former second field. loading_ keeps
        // this from being stored.
        type->setCurrentIndex(type->findData(int(fields[i].type)));
    }
    // The current row is put back by number, if it still exists.
    if (current >= 0 && current < fields.size())
        table_->setCurrentCell(current, 0);
    loading_ = false;
}

} // namespace qz::report
