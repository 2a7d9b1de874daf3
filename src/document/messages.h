#pragma once

#include <QString>

namespace veldor {

// The document's messages that the program adds of its own, in one place.
// "Cannot open file %s" and "Cannot create file %s" are the platform's
// classic file errors and stay as they are where they are raised.

// A plot file beyond what loading may take.
QString fileTooLargeMessage(const QString &fileName, qint64 sizeMb, qint64 limitMb);
// A FIFO, a device or a directory given as a plot file.
QString notRegularFileMessage(const QString &fileName);
// A command list that would outgrow its buffer.
QString outOfMemoryMessage();

} // namespace veldor
