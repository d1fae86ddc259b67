#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// The program's help file "tolvane.HLP": how to use the presentation screen
// and the Screen Configurator, written for the person who runs or builds a
// presentation.
QByteArray helpFileBytes();

// Writes the help file into `folder` as "tolvane.HLP". Throws
// std::runtime_error, with the reason, when it cannot be written.
void writeHelpFile(const QString& folder);

}  // namespace demo
