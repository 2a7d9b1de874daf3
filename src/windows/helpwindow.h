#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace veldor {

// The command help (helpWindow, "Příkazy HPLG"): the supported commands, a short
// guide and two detailed descriptions, in an editable memo that keeps
// whatever is typed into it while the program runs.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    static QString helpText();

    QPlainTextEdit *commandsText = nullptr;
};

} // namespace veldor
