#pragma once

namespace veldor {

// Makes the platform's own texts Czech: Qt's translations (standard
// buttons, file dialogs, context menus, message box titles, the command-line
// parser's errors) and the Czech locale for dates and sizes in the dialogs.
// Needs an application object; returns false when Qt's Czech translation
// is not installed (Debian package qt6-translations-l10n).
bool installCzechTranslations();

// The file dialogs write dates in the system locale's format, which Qt
// takes from the environment once, when the application starts: call this
// before. LC_ALL, when the user set it, has the last word. Without the
// Czech locale installed, the C library keeps its "C" locale (Qt itself
// reads the variable's name).
void useCzechDates();

} // namespace veldor
