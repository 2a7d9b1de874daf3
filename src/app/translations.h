#pragma once

namespace veldor {

// Makes the platform's own texts Czech: Qt's translations (standard
// buttons, file dialogs, context menus, message box titles, the command-line
// parser's errors) and the Czech locale for dates and sizes in the dialogs.
// Needs an application object; returns false when Qt's Czech translation
// is not installed (Debian package qt6-translations-l10n).
bool installCzechTranslations();

} // namespace veldor
