// The program speaks Dutch, and so do the toolkit's own dialogs: Qt's Dutch
// translations (where they are installed) and Dutch as the default locale,
// whatever the system's locale is.
#pragma once

#include <QLocale>

// The locale of the program's texts, dates and sizes.
QLocale nederlandslocale();

// Installs the translations into the running application, once.
void spreeknederlands();
