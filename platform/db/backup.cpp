#include "platform/db/backup.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace qz::db {

namespace {

const QByteArray kMagic("QZBACKUP");

enum Tag : qint8 { TNull = 0, TInt = 1, TText = 2, TDecimal = 3, TDateTime = 4, TBytes = 5 };

QVariant normalise(const QVariant& v, ColumnKind kind)
{
    if (v.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Integer:
        return Recordset::toInt64(v);
    case ColumnKind::Numeric:
    case ColumnKind::Real:
        return QVariant::fromValue(Decimal::fromVariant(v));
    case ColumnKind::DateTime: {
        const QDateTime d = Recordset::toDateTime(v);
        return d.isValid() ? QVariant(d) : QVariant(v.toString());
    }
    case ColumnKind::Blob:
        return v.toByteArray();
    case ColumnKind::Text:
        return Recordset::toText(v);
    case ColumnKind::Unknown:
        break;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return QVariant::fromValue(Decimal::fromDouble(v.toDouble()));
    case QMetaType::QByteArray:
        return v;
    default:
        return Recordset::toText(v);
    }
}

void writeValue(QDataStream& out, const QVariant& v)
{
    if (v.isNull()) {
        out << qint8(TNull);
    } else if (v.typeId() == QMetaType::LongLong) {
        out << qint8(TInt) << qint64(v.toLongLong());
    } else if (v.typeId() == QMetaType::fromType<Decimal>().id()) {
        out << qint8(TDecimal) << v.value<Decimal>().toString();
    } else if (v.typeId() == QMetaType::QDateTime) {
        out << qint8(TDateTime) << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (v.typeId() == QMetaType::QByteArray) {
        out << qint8(TBytes) << v.toByteArray();
    } else {
        out << qint8(TText) << v.toString();
    }
}

QVariant readValue(QDataStream& in)
{
    qint8 tag = 0;
    in >> tag;
    switch (tag) {
    case TNull:
        return {};
    case TInt: {
        qint64 i = 0;
        in >> i;
        return qlonglong(i);
    }
    case TDecimal: {
        QString s;
        in >> s;
        return QVariant::fromValue(Decimal::parse(s).value_or(Decimal()));
    }
    case TDateTime: {
        QString s;
        in >> s;
        return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case TBytes: {
        QByteArray b;
        in >> b;
        return b;
    }
    case TText: {
        QString s;
        in >> s;
        return s;
    }
    default:
        in.setStatus(QDataStream::ReadCorruptData);
        return {};
    }
}

DbError notABackup(const QString& path)
{
    return DbError(kCommandFailed, QStringLiteral("文件 %1 不是有效的账套备份文件。").arg(path));
}

} // namespace

const BackupTable* BackupSet::table(const QString& name) const
{
    for (const auto& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

BackupSet readDatabase(Connection& conn, int schemaVersion)
{
    BackupSet set;
    set.database = conn.info().databaseOrMaster();
    set.taken = QDateTime::currentDateTime();
    set.schemaVersion = schemaVersion;
    const bool own = !conn.inTransaction();
    if (own)
        conn.beginSnapshot();
    try {
        for (const QString& name : conn.tables()) {
            BackupTable t;
            t.name = name;
            t.columns = conn.columns(name);
            QStringList cols;
            for (const auto& c : t.columns)
                cols << c.name;
            const Recordset rs = conn.query(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), name));
            t.rows.reserve(rs.count());
            for (int r = 0; r < rs.count(); ++r) {
                QVector<QVariant> row(t.columns.size());
                for (int c = 0; c < t.columns.size(); ++c)
                    row[c] = normalise(rs.value(r, c), t.columns[c].kind);
                t.rows.append(std::move(row));
            }
            set.tables.append(std::move(t));
        }
        if (own)
            conn.commit();
    } catch (...) {
        if (own)
            try { conn.rollback(); } catch (...) {}
        throw;
    }
    return set;
}

void writeBackupFile(const QString& path, const BackupSet& set)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << set.database << set.taken.toString(Qt::ISODate) << qint32(set.schemaVersion) << qint32(set.tables.size());
        for (const auto& t : set.tables) {
            out << t.name << qint32(t.columns.size());
            for (const auto& c : t.columns)
                out << c.name << qint8(int(c.kind));
            out << qint64(t.rows.size());
            for (const auto& row : t.rows)
                for (const auto& v : row)
                    writeValue(out, v);
        }
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1: %2").arg(path, f.errorString()));
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(kMagic.constData(), kMagic.size());
    out << qint32(kBackupFormatVersion) << qint32(set.schemaVersion) << qCompress(payload, 6);
    if (out.status() != QDataStream::Ok || !f.commit())
        throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1: %2").arg(path, f.errorString()));
}

BackupSet readBackupFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(kCommandFailed, QStringLiteral("无法打开备份文件 %1: %2").arg(path, f.errorString()));
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray magic(kMagic.size(), '\0');
    if (in.readRawData(magic.data(), magic.size()) != magic.size() || magic != kMagic)
        throw notABackup(path);
    qint32 format = 0, schema = 0;
    QByteArray compressed;
    in >> format >> schema;
    if (in.status() != QDataStream::Ok)
        throw notABackup(path);
    if (format < 1 || format > kBackupFormatVersion)
        throw DbError(kCommandFailed, QStringLiteral("备份文件 %1 由较新版本的程序写成，当前版本无法读取。").arg(path));
    in >> compressed;
    const QByteArray payload = qUncompress(compressed);
    if (in.status() != QDataStream::Ok || payload.isEmpty())
        throw notABackup(path);

    BackupSet set;
    QDataStream p(payload);
    p.setVersion(QDataStream::Qt_6_0);
    QString taken;
    qint32 schemaVersion = 0, ntables = 0;
    p >> set.database >> taken >> schemaVersion >> ntables;
    set.taken = QDateTime::fromString(taken, Qt::ISODate);
    set.schemaVersion = schemaVersion;
    for (qint32 i = 0; i < ntables && p.status() == QDataStream::Ok; ++i) {
        BackupTable t;
        qint32 ncols = 0;
        p >> t.name >> ncols;
        for (qint32 c = 0; c < ncols && p.status() == QDataStream::Ok; ++c) {
            ColumnDef def;
            qint8 kind = 0;
            p >> def.name >> kind;
            def.kind = ColumnKind(kind);
            t.columns.append(def);
        }
        qint64 nrows = 0;
        p >> nrows;
        for (qint64 r = 0; r < nrows && p.status() == QDataStream::Ok; ++r) {
            QVector<QVariant> row(ncols);
            for (qint32 c = 0; c < ncols; ++c)
                row[c] = readValue(p);
            t.rows.append(std::move(row));
        }
        set.tables.append(std::move(t));
    }
    if (p.status() != QDataStream::Ok)
        throw notABackup(path);
    return set;
}

void loadRows(Connection& conn, const BackupTable& table)
{
    const QVector<ColumnDef> target = conn.columns(table.name);
    QVector<int> pick;
    QStringList names;
    for (int c = 0; c < table.columns.size(); ++c)
        for (const auto& t : target)
            if (t.name.compare(table.columns[c].name, Qt::CaseInsensitive) == 0) {
                pick << c;
                names << t.name;
                break;
            }
    if (pick.isEmpty() || table.rows.isEmpty())
        return;
    QStringList marks;
    for (int i = 0; i < pick.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QVector<QVariantList> batch;
    batch.reserve(table.rows.size());
    for (const auto& row : table.rows) {
        QVariantList params;
        params.reserve(pick.size());
        for (int c : pick)
            params << row[c];
        batch.append(std::move(params));
    }
    conn.executeBatch(sql, batch);
}

} // namespace qz::db
