/*
 * Carries out the designer's edits on one template and keeps the selection as a kind with
 * positions, not as pointers. The lookups turn those positions into parts and check the range at
 * each call, so an outdated position gives nullptr. Editing commands change the template first,
 * then the selection where it has to move, and only then emit their signals, so listeners find
 * both already in step. A command stopped by a limit or a bad index returns without a signal.
 */
#include "platform/report/designerstate.h"

namespace qz::report {

namespace {

QVector<Section>& sectionsOf(Template& t, bool footer)
{
    return footer ? t.footers : t.headers;
}

} // namespace

void DesignState::reset(const Template& tpl)
{
    tpl_ = tpl;
    // The old positions belong to the replaced template, so they are cleared before any listener
    // runs.
    sel_ = DesignSelection();
    emit changed();
    emit selectionChanged();
}

void DesignState::select(const DesignSelection& sel)
{
    // Selecting the same part again sends nothing, so a view that answers selectionChanged() by
    // selecting does not start an endless round.
    if (sel == sel_)
        return;
    sel_ = sel;
    emit selectionChanged();
}

Section* DesignState::selectedSection()
{
    if (sel_.kind != DesignSelection::Header && sel_.kind != DesignSelection::Footer)
        return nullptr;
    QVector<Section>& list = sectionsOf(tpl_, sel_.kind == DesignSelection::Footer);
    return sel_.section >= 0 && sel_.section < list.size() ? &list[sel_.section] : nullptr;
}

Control* DesignState::selectedControl()
{
    if (sel_.kind != DesignSelection::Control)
        return nullptr;
    // For a control the footer flag picks the list; for a whole section the kind alone does.
    QVector<Section>& list = sectionsOf(tpl_, sel_.footer);
    if (sel_.section < 0 || sel_.section >= list.size())
        return nullptr;
    Section& s = list[sel_.section];
    return sel_.index >= 0 && sel_.index < s.controls.size() ? &s.controls[sel_.index] : nullptr;
}

DetailColumn* DesignState::selectedColumn()
{
    if (sel_.kind != DesignSelection::Column)
        return nullptr;
    return sel_.index >= 0 && sel_.index < tpl_.grid.columns.size() ? &tpl_.grid.columns[sel_.index] : nullptr;
}

Section& DesignState::targetSection(bool* footer, int* index)
{
    // The lookup is tested as well as the kind, so an outdated section position falls through to
    // the first header.
    if ((sel_.kind == DesignSelection::Header || sel_.kind == DesignSelection::Footer) && selectedSection()) {
        *footer = sel_.kind == DesignSelection::Footer;
        *index = sel_.section;
    } else if (selectedControl()) {
        *footer = sel_.footer;
        *index = sel_.section;
    } else {
        // Guarantees that index 0 exists below. No signal is sent here; addControl() emits once
        // the control is in place.
        if (tpl_.headers.isEmpty())
            tpl_.headers.append(Section());
        *footer = false;
        *index = 0;
    }
    // The reference points into the vector, so it holds only until that list gains or loses a
    // section.
    return sectionsOf(tpl_, *footer)[*index];
}

void DesignState::addControl(ControlKind kind, const QString& field)
{
    bool footer = false;
    int section = 0;
    Section& s = targetSection(&footer, &section);
    if (s.controls.size() >= TemplateLimits::kControls)
        return;
    Control c;
    c.kind = kind;
    switch (kind) {
    case ControlKind::StaticText:
        c.text = QStringLiteral("文本");
        c.rect = QRectF(100, 60, 1800, 300);
        break;
    case ControlKind::FieldBox:
        // Without a given name the box takes the template's first field; with no fields at all it
        // stays unbound.
        c.field = field.isEmpty() && !tpl_.fields.isEmpty() ? tpl_.fields.first().name : field;
        c.rect = QRectF(100, 60, 1800, 300);
        break;
    case ControlKind::SystemBox:
        c.system = SystemValue::PageNumber;
        c.text = QStringLiteral("第%1页");
        c.rect = QRectF(100, 60, 1800, 300);
        break;
    case ControlKind::Line:
        c.rect = QRectF(100, 60, 3000, 0);
        break;
    case ControlKind::Box:
        c.rect = QRectF(100, 60, 3000, 400);
        break;
    }
    // Keeps the new control inside the section's height: with the top at 60, a section 200 high
    // cuts 300 down to 140, and one 50 high gives 0 rather than a negative height.
    c.rect.setHeight(std::min(c.rect.height(), std::max(0.0, s.height - c.rect.top())));
    s.controls.append(c);
    sel_ = DesignSelection{DesignSelection::Control, section, footer, int(s.controls.size()) - 1};
    emit changed();
    emit selectionChanged();
}

void DesignState::addSection(bool footer)
{
    QVector<Section>& list = sectionsOf(tpl_, footer);
    if (list.size() >= TemplateLimits::kSections)
        return;
    list.append(Section());
    // The footer flag stays false even for a footer, because code that handles sections reads the
    // kind.
    sel_ = DesignSelection{footer ? DesignSelection::Footer : DesignSelection::Header, int(list.size()) - 1};
    emit changed();
    emit selectionChanged();
}

void DesignState::addColumn()
{
    if (tpl_.grid.columns.size() >= TemplateLimits::kColumns)
        return;
    DetailColumn c;
    // Title and field both come from the count before the append: with two columns present the new
    // one is titled 列3, takes fields[2] and is selected at index 2.
    c.title = QStringLiteral("列%1").arg(tpl_.grid.columns.size() + 1);
    // the field of the same place, when there is one not yet printed
    const int n = int(tpl_.grid.columns.size());
    if (n < tpl_.fields.size())
        c.field = tpl_.fields[n].name;
    tpl_.grid.columns.append(c);
    sel_ = DesignSelection{DesignSelection::Column, -1, false, n};
    emit changed();
    emit selectionChanged();
}

void DesignState::removeSelected()
{
    switch (sel_.kind) {
    case DesignSelection::None:
    case DesignSelection::Grid:
        return;
    case DesignSelection::Header:
    case DesignSelection::Footer:
        if (!selectedSection())
            return;
        sectionsOf(tpl_, sel_.kind == DesignSelection::Footer).removeAt(sel_.section);
        break;
    case DesignSelection::Control:
        if (!selectedControl())
            return;
        sectionsOf(tpl_, sel_.footer)[sel_.section].controls.removeAt(sel_.index);
        break;
    case DesignSelection::Column:
        if (!selectedColumn())
            return;
        tpl_.grid.columns.removeAt(sel_.index);
        break;
    }
    // The position would now point at the following part or past the end, so it is cleared before
    // the signals, but only after the removal has used it.
    sel_ = DesignSelection();
    emit changed();
    emit selectionChanged();
}

int DesignState::addField()
{
    if (tpl_.fields.size() >= TemplateLimits::kFields)
        return -1;
    // Starts at the count plus one and moves up past taken names: with f1 and f3 it tries f3, then
    // settles on f4. The gap at f2 is not filled.
    int n = int(tpl_.fields.size()) + 1;
    while (tpl_.fieldIndex(QStringLiteral("f%1").arg(n)) >= 0)
        ++n;
    tpl_.fields.append(Field{QStringLiteral("f%1").arg(n), FieldType::Text});
    emit changed();
    return int(tpl_.fields.size()) - 1;
}

void DesignState::removeField(int index)
{
    if (index < 0 || index >= tpl_.fields.size())
        return;
    tpl_.fields.removeAt(index);
    emit changed();
}

bool DesignState::renameField(int index, const QString& name)
{
    if (index < 0 || index >= tpl_.fields.size())
        return false;
    const QString n = name.trimmed();
    const int other = tpl_.fieldIndex(n);
    // A match at the field's own index is allowed, so a field can keep its name. A name longer
    // than kText is refused like a blank one.
    if (n.isEmpty() || n.size() > TemplateLimits::kText || (other >= 0 && other != index))
        return false;
    // Copied before the overwrite, since the loops below find bound columns and boxes by the old
    // name, ignoring case.
    const QString old = tpl_.fields[index].name;
    tpl_.fields[index].name = n;
    for (DetailColumn& c : tpl_.grid.columns)
        if (c.field.compare(old, Qt::CaseInsensitive) == 0)
            c.field = n;
    for (QVector<Section>* list : {&tpl_.headers, &tpl_.footers})
        for (Section& s : *list)
            for (Control& c : s.controls)
                if (c.kind == ControlKind::FieldBox && c.field.compare(old, Qt::CaseInsensitive) == 0)
                    c.field = n;
    emit changed();
    return true;
}

} // namespace qz::report
