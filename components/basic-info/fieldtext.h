#pragma once
// The text a user types for a date field (a card's value cell, the item
// list's search box), read as a day.
#include <QDate>
#include <QString>
#include <optional>

namespace qz::basicinfo {

// "2024-03-05", "2024/3/5", "2024.3.5", "20240305", also with a time after
// the day (which is dropped); none for anything else.
std::optional<QDate> parseFieldDate(const QString& text);

} // namespace qz::basicinfo
