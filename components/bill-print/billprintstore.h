#pragma once
// The storage of the print templates (tblBillPrint), the names of their bill
// types (tblFindInfo) and the fields each type's view offers (tblViewDesc):
// all the SQL of the template list and the designer host. A template is
// never added or removed; its commands rewrite one row under its id and
// keep its type, names, view and default flag unless they say otherwise.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace qz::billprint {

// One line of the template list.
struct TemplateLine {
    qint64 id = 0;       // fInterId
    int typeId = 0;      // fTypeId
    QString billName;    // fBillName of the type; empty without a tblFindInfo row
    QString fileName;    // fFileName
    QString reportName;  // fReportName
    QVariant isDefault;  // fIsDefault as stored (NULL included)
};

// Every template, by type and then id.
QVector<TemplateLine> readTemplateList(db::Connection& c);

// "是" for 1, "否" for 0, empty for anything else.
QString defaultFlagText(const QVariant& isDefault);

// One template as a command reads it.
struct TemplateRow {
    qint64 id = 0;
    int typeId = 0;
    QString fileName;
    QByteArray content;
};

// The row of the template id; nullopt when there is none (deleted since).
std::optional<TemplateRow> readTemplateRow(db::Connection& c, qint64 id);

// Makes the template the default of its type and every other template of
// that type not the default, in one transaction. False, with nothing
// changed, when the template's row is gone.
bool setDefaultTemplate(db::Connection& c, qint64 id, int typeId);

// The template takes a file's bytes and the file's name (without folder),
// in one transaction; everything else of the row stays. False, with nothing
// changed, when the row is gone.
bool replaceTemplateFile(db::Connection& c, qint64 id, const QString& fileName, const QByteArray& content);

// The template takes new content, the rest of the row staying, in one
// transaction. False, with nothing changed, when the row is gone.
bool storeTemplateContent(db::Connection& c, qint64 id, const QByteArray& content);

// One field a bill type's view offers to template authors.
struct ViewField {
    QString name;        // fFieldName
    QString description; // fFieldDesc, its full-width colons left out
};

// The fields of the type, in their order (fSeq).
QVector<ViewField> readViewFields(db::Connection& c, int typeId);

// The text without its full-width colons "：".
QString withoutFullWidthColons(QString text);

} // namespace qz::billprint
