#pragma once
// The per-user item code ranges (tblUserItemNumber) and the lists of their
// window (frmuseritemnumber.cpp): ordinary users, accounting-item classes,
// one user's ranges, and the rewrite of them.
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace qz::inventory {

inline constexpr int kRangeRows = 50;

struct UserEntry {
    int id = 0;
    QString name;
};

struct ClassEntry {
    int id = 0;
    QString name;
};

// Ordinary users (fUserType 0, disabled ones too) and the accounting-item
// classes (fItemType 0) by id. False after the error's message.
bool loadUsersAndClasses(QWidget* parent, QVector<UserEntry>& users, QVector<ClassEntry>& classes);

// One range as the grid holds it.
struct RangeRow {
    QString className;
    QString classId; // "0" or empty: none
    QString low;
    QString high;
};

// A user's ranges by class id, each with its class's name (empty when the
// class is gone). False after the error's message; rows holds what was read.
bool loadUserRanges(QWidget* parent, int userId, QVector<RangeRow>& rows);

// The rows a save writes: both codes filled once trimmed and a class.
QVector<RangeRow> savedRanges(const QVector<RangeRow>& rows);

// Replaces the user's ranges with savedRanges(rows) in one transaction.
// False after the error's message, with the stored rows unchanged.
bool saveUserRanges(QWidget* parent, int userId, const QVector<RangeRow>& rows);

} // namespace qz::inventory
