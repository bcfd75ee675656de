#pragma once
// The rights text of a logged-in user: his right codes in one text, a comma
// before the first and after every code (",N01,N20,"), as the clients load
// it when a main window opens.
#include <QString>

namespace qz::common {

// Whether the text holds the code: the whole code between commas, letter
// case ignored. An empty code is held by no text.
bool rightsTextHolds(const QString& rightsText, const QString& code);

} // namespace qz::common
