#pragma once

#include <QString>

namespace veldor {

// Texts the windows add of their own, beside the captions of the window
// layout, in one place so that they read alike.

// Title of an information box ("Text not found").
inline QString informationTitle() { return QStringLiteral("Informace"); }
// The About box's contact line.
inline QString aboutContactLine() { return QStringLiteral("Náměty a chyby hlaste autorovi."); }

} // namespace veldor
