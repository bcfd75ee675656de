#pragma once
// Qt's own texts in Chinese: the buttons of the standard dialogs (file,
// print, page setup, colour, font) and of message boxes and button rows.
// Every program calls installQtTranslations() right after making its
// application object.
#include <QString>

namespace qz::ui {

// Loads Qt's Simplified Chinese translations (qtbase_zh_CN) from Qt's
// translations folder into the running application, once. Answers false,
// leaving Qt's English texts, when the translation file cannot be loaded
// (package qt6-translations-l10n missing).
bool installQtTranslations();

// The folder installQtTranslations() reads.
QString qtTranslationsDir();

} // namespace qz::ui
