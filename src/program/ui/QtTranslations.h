#pragma once

class QCoreApplication;

// Qt's own texts in German: the standard buttons of message and question boxes read "Ja",
// "Nein", "Abbrechen" (with their mnemonics). False when the translation file is not installed
// (Debian package qt6-translations-l10n); Qt's English texts stay then.
bool installQtGermanTranslations(QCoreApplication &app);
