#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace veldor {

// What the program is asked to do: open the window, draw a file into a
// PNG, or send a file to a plotter.
enum class RunMode { Window, Render, Plot };

// The command line, read and checked against the table of options in
// commandline.cpp: every option given belongs to the chosen mode, every
// number is in its range, the file arguments are as many as the mode takes.
struct CommandLine {
    RunMode mode = RunMode::Window;
    QStringList files;
    // The options given, by long name; a switch has an empty value.
    QHash<QString, QString> given;

    bool isSet(const QString &name) const { return given.contains(name); }
    QString value(const QString &name) const { return given.value(name); }
    // A number option's value (range-checked by the parse), or fallback.
    int number(const QString &name, int fallback) const;
};

// The result of reading the arguments: a command line to run, or the exit
// code with what is to be printed (help and version on standard output,
// an error with a hint to --help on standard error).
struct CommandLineOutcome {
    bool run = false;
    CommandLine commandLine;
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// Exit code of a bad command line.
constexpr int kBadCommandLineExit = 2;

// Reads the arguments after the program name. Qt's own messages (an
// unknown option, a missing value) are in the language of the translator
// installed at the time.
CommandLineOutcome parseCommandLine(const QStringList &arguments);

} // namespace veldor
