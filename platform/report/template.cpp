/*
 * Looks up parts of a template by number or name and maps field types to codes and names. The
 * accessors return pointers into the template's own vectors, so a pointer holds only until that
 * vector grows or is replaced.
 */
#include "platform/report/template.h"

namespace qz::report {

bool isFieldTypeCode(int code)
{
    // Compared one by one because the codes have gaps: 2 and 4 lie within the range but are no
    // type.
    for (FieldType t : kFieldTypes)
        if (int(t) == code)
            return true;
    return false;
}

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("文本");
    case FieldType::Integer:
        return QStringLiteral("整数");
    case FieldType::Float:
        return QStringLiteral("浮点数");
    case FieldType::Money:
        return QStringLiteral("金额");
    case FieldType::Boolean:
        return QStringLiteral("布尔");
    case FieldType::DateTime:
        return QStringLiteral("日期时间");
    }
    return {};
}

namespace {

template <typename T>
T* at(QVector<T>& v, int index)
{
    // Index 1 is v[0]; 0, negatives and size + 1 give nullptr.
    return index >= 1 && index <= v.size() ? &v[index - 1] : nullptr;
}

} // namespace

Control* Section::control(int index)
{
    return at(controls, index);
}

const Control* Section::control(int index) const
{
    return index >= 1 && index <= controls.size() ? &controls[index - 1] : nullptr;
}

Section* Template::header(int index)
{
    return at(headers, index);
}

Section* Template::footer(int index)
{
    return at(footers, index);
}

DetailColumn* Template::column(int index)
{
    return at(grid.columns, index);
}

int Template::fieldIndex(const QString& name) const
{
    // With two names equal but for case, the lower index wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace qz::report
