#include "components/bill-print/billprintstore.h"

namespace qz::billprint {

QVector<TemplateLine> readTemplateList(db::Connection& c)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT b.fInterId, b.fTypeId, b.fFileName, b.fReportName, b.fIsDefault, f.fBillName "
                       "FROM tblBillPrint b LEFT OUTER JOIN tblFindInfo f ON f.fTypeId = b.fTypeId "
                       "ORDER BY b.fTypeId, b.fInterId"));
    QVector<TemplateLine> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        TemplateLine l;
        l.id = rs.toInt64(r, QStringLiteral("fInterId"));
        l.typeId = rs.toInt(r, QStringLiteral("fTypeId"));
        l.billName = rs.text(r, QStringLiteral("fBillName"));
        l.fileName = rs.text(r, QStringLiteral("fFileName"));
        l.reportName = rs.text(r, QStringLiteral("fReportName"));
        l.isDefault = rs.value(r, QStringLiteral("fIsDefault"));
        out << l;
    }
    return out;
}

QString defaultFlagText(const QVariant& isDefault)
{
    if (isDefault.isNull())
        return {};
    bool ok = false;
    const qint64 v = isDefault.toLongLong(&ok);
    if (!ok)
        return {};
    return v == 1 ? QStringLiteral("是") : v == 0 ? QStringLiteral("否") : QString();
}

std::optional<TemplateRow> readTemplateRow(db::Connection& c, qint64 id)
{
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT fInterId, fTypeId, fFileName, fContent FROM tblBillPrint WHERE fInterId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    TemplateRow t;
    t.id = rs.toInt64(0, QStringLiteral("fInterId"));
    t.typeId = rs.toInt(0, QStringLiteral("fTypeId"));
    t.fileName = rs.text(0, QStringLiteral("fFileName"));
    t.content = rs.toBytes(0, QStringLiteral("fContent"));
    return t;
}

bool setDefaultTemplate(db::Connection& c, qint64 id, int typeId)
{
    db::Transaction t(c);
    if (c.execute(QStringLiteral("UPDATE tblBillPrint SET fIsDefault = 1 WHERE fInterId = ?"), {id}) == 0)
        return false; // rolled back: no other template of the type loses its flag
    c.execute(QStringLiteral("UPDATE tblBillPrint SET fIsDefault = 0 WHERE fInterId <> ? AND fTypeId = ?"), {id, typeId});
    t.commit();
    return true;
}

bool replaceTemplateFile(db::Connection& c, qint64 id, const QString& fileName, const QByteArray& content)
{
    db::Transaction t(c);
    if (c.execute(QStringLiteral("UPDATE tblBillPrint SET fFileName = ?, fContent = ? WHERE fInterId = ?"),
                  {fileName, content, id}) == 0)
        return false;
    t.commit();
    return true;
}

bool storeTemplateContent(db::Connection& c, qint64 id, const QByteArray& content)
{
    db::Transaction t(c);
    if (c.execute(QStringLiteral("UPDATE tblBillPrint SET fContent = ? WHERE fInterId = ?"), {content, id}) == 0)
        return false;
    t.commit();
    return true;
}

QVector<ViewField> readViewFields(db::Connection& c, int typeId)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fFieldName, fFieldDesc FROM tblViewDesc WHERE fTypeId = ? ORDER BY fSeq"), {typeId});
    QVector<ViewField> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out << ViewField{rs.text(r, QStringLiteral("fFieldName")),
                         withoutFullWidthColons(rs.text(r, QStringLiteral("fFieldDesc")))};
    return out;
}

QString withoutFullWidthColons(QString text)
{
    return text.remove(QChar(0xFF1A));
}

} // namespace qz::billprint
