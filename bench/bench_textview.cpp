// The text view and long lines through the window.
//   bench_textview generate-long FILE noterm MB   one line of MB megabytes
//                                                 without any ';'
//   bench_textview generate-long FILE pd PAIRS    one PD with PAIRS pairs
//   bench_textview text FILE    load, open the text view, one edit, a page
//                               down, a search through the whole text, back
//                               to the list
//   bench_textview long FILE    load a long-line file, repaint, click the
//                               line, click lineEdit, Enter, scroll; then the
//                               text view with the line and a key typed in it
// Prints the time of each step and the memory above the program's start.
// Exits non-zero when a step does not do what it should.
#include "rss.h"

#include "document/commandlist.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"
#include "windows/textview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <string>

using namespace veldor;

namespace {

double fileMb(const QString &path) { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }

// std::exit does not unwind the stack, so the Window of the calling function is not destroyed on
// this path.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "FAILED: %s\n", what);
    std::exit(1);
}

// Builds the whole file in memory and writes it at once. The leading IN; makes a first line of its
// own, so the long one has index 1, where longLine looks for it. Any kind other than "pd" is
// handled as noterm.
int generateLong(const char *path, const char *kind, double amount)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    const bool pd = std::strcmp(kind, "pd") == 0;
    const qint64 target = pd ? 0 : qint64(amount * 1024 * 1024);
    const qint64 pairs = pd ? qint64(amount) : -1;
    QByteArray out = pd ? "IN;PD" : "IN;PA";
    quint32 seed = 7341;
    // With pd the loop counts pairs; otherwise it runs until the text reaches the target size,
    // which the last pair may overshoot by a few bytes.
    for (qint64 n = 0; pd ? n < pairs : out.size() < target; ++n) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same in each run. The
        // shifts below leave at most 28 bits, so the casts to int cannot turn negative.
        seed = seed * 1103515245u + 12345u;
        out += QByteArray::number(int(seed >> 8) % 10000) + ',' + QByteArray::number(int(seed >> 4) % 7000) + ',';
    }
    // Each pair is written with a comma behind it; the last one goes, so "PD1,2,3,4," ends as
    // "PD1,2,3,4" before the terminator.
    out.chop(1);
    if (pd)
        out += ';';
    return f.write(out) == out.size() ? 0 : 1;
}

// Runs one step and the repaints it causes; returns its seconds.
template <typename Step> double timed(Step step, QWidget *paint)
{
    QElapsedTimer t;
    t.start();
    step();
    // Layout and painting that the step only posted are handled here, inside the measured time.
    // The repaint below then paints at once instead of queueing; steps that show nothing pass a
    // null widget.
    QApplication::processEvents();
    if (paint)
        paint->repaint();
    return double(t.nsecsElapsed()) / 1e9;
}

// The application and its windows, shared by both window benchmarks. The member order matters:
// widgets need a living QApplication, so app is constructed before windows and destroyed after it.
struct Window {
    Window(int argc, char **argv) : app(argc, argv), windows(createWindows())
    {
        f().resize(1280, 800);
        f().show();
        QApplication::processEvents();
        // Taken once the empty windows are on screen, so the later memory figures leave out what
        // the program needs without a file.
        startMb = currentRssMb();
    }
    MainWindow &f() { return *windows->mainWindow; }
    void printMemory(const char *when, const QString &path)
    {
        const double above = currentRssMb() - startMb;
        std::printf("  memory %-24s %7.1f MB above start (%.2f x file)\n", when, above, above / fileMb(path));
    }
    QApplication app;
    std::unique_ptr<Windows> windows;
    double startMb = 0;
};

// Walks from the list to the text view and back, checking the result of the steps that change or
// search the text. The order matters, because each step works on the state the previous one left.
int text(int argc, char **argv, const QString &path)
{
    Window w(argc, argv);
    MainWindow &f = w.f();
    const double load = timed([&] { f.LoadFile(path); }, f.commandListView);
    const int lines = f.commandList().count();
    std::printf("text view  %6.1f MB  %8d lines\n  load                %7.3f s\n", fileMb(path), lines, load);
    w.printMemory("after the load", path);

    const double open = timed([&] { f.onListDoubleClicked(); }, f.textView);
    // The text view's document counts one line more than the list: 3 commands must show as 4
    // lines.
    if (!f.textViewShown() || f.textView->document().lineCount() != lines + 1)
        fail("the text view does not hold the list");
    std::printf("  open the text view  %7.3f s\n", open);
    w.printMemory("with the text view", path);

    TextView *memo = f.textView;
    // A selection with equal ends is a bare caret, here at the start of the middle line, so the
    // typed key must become that line's first character.
    const qint64 middle = memo->document().offsetOf({lines / 2, 0});
    memo->setSelection(middle, middle);
    const double key = timed([&] { QTest::keyClick(memo, Qt::Key_X); }, memo);
    if (memo->document().line(lines / 2).front() != 'X' && memo->document().line(lines / 2).front() != 'x')
        fail("the key did not reach the text");
    // Takes the typed character out again, so the edit costs two keys but leaves the text as it
    // was loaded.
    const double key2 = timed([&] { QTest::keyClick(memo, Qt::Key_Backspace); }, memo);
    const double page = timed([&] { QTest::keyClick(memo, Qt::Key_PageDown); }, memo);
    const double scroll = timed([&] { memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum()); }, memo);
    qint64 found = 0;
    // The text sought does not occur in the generated files, so the search from offset 0 has to go
    // through everything. It must return -1, and there is nothing to repaint.
    const double search = timed([&] { found = memo->document().find("NOT IN THE TEXT", 0); }, nullptr);
    if (found != -1)
        fail("the search found what is not there");
    std::printf("  one key typed       %7.3f s\n  Backspace           %7.3f s\n  page down           %7.3f s\n"
                "  scroll to the end   %7.3f s\n  search, not found   %7.3f s\n",
                key, key2, page, scroll, search);
    w.printMemory("after the edit", path);

    // Copied before the switch, to compare the list with what the view held. The line count must
    // also be back to the original, without the view's extra line.
    const QByteArray edited = memo->document().line(lines / 2).toByteArray();
    const double back = timed([&] { f.onTextViewDoubleClicked(); }, f.commandListView);
    if (f.textViewShown() || f.commandList().count() != lines || f.commandList().at(lines / 2) != edited)
        fail("the list does not hold the edited text");
    std::printf("  back to the list    %7.3f s\n", back);
    w.printMemory("back in the list", path);
    return 0;
}

// Expects a file as generate-long writes it: IN; and then the long line, so two list entries with
// the long one at index 1.
int longLine(int argc, char **argv, const QString &path)
{
    Window w(argc, argv);
    MainWindow &f = w.f();
    const double load = timed([&] { f.LoadFile(path); }, f.commandListView);
    if (f.commandList().count() != 2)
        fail("the long line did not load as one line");
    const qsizetype size = f.commandList().view(1).size();
    const QRect row = f.commandListView->visualRect(f.commandList().index(1));
    // update() only schedules a paint; it is the event processing and the repaint in timed that do
    // the work being measured.
    const double repaint = timed([&] { f.commandListView->viewport()->update(); }, f.commandListView);
    const double click = timed([&] { QTest::mouseClick(f.commandListView->viewport(), Qt::LeftButton, {}, row.center()); },
                               f.commandListView);
    if (f.currentLineIndex() != 1)
        fail("the click did not reach the line");
    const double edit = timed([&] { QTest::mouseClick(f.lineEdit, Qt::LeftButton); }, f.lineEdit);
    const double enter = timed([&] { QTest::keyClick(f.lineEdit, Qt::Key_Return); }, f.commandListView);
    // Enter must insert a copy, not replace the line, so 2 entries become 3. Comparing sizes
    // catches an edit field that cut the text short.
    if (f.commandList().count() != 3 || f.commandList().view(1).size() != size)
        fail("Enter did not copy the whole line");
    const double scroll = timed([&] { QTest::keyClick(f.commandListView, Qt::Key_End); }, f.commandListView);
    std::printf("long line  %6.1f MB in one line of %lld characters\n  load                %7.3f s\n"
                "  repaint the list    %7.3f s\n  click the line      %7.3f s\n  click the line edit %7.3f s\n"
                "  Enter (copy line)   %7.3f s\n  scroll to the end   %7.3f s\n",
                fileMb(path), qlonglong(size), load, repaint, click, edit, enter, scroll);

    const double open = timed([&] { f.onListDoubleClicked(); }, f.textView);
    TextView *memo = f.textView;
    const qint64 end = memo->document().offsetOf({1, size});
    const double toEnd = timed([&] { memo->setSelection(end, end); }, memo);
    const double key = timed([&] { QTest::keyClick(memo, Qt::Key_Semicolon); }, memo);
    if (memo->document().line(1).size() != size + 1)
        fail("the key did not reach the long line");
    const double back = timed([&] { f.onTextViewDoubleClicked(); }, f.commandListView);
    std::printf("  open the text view  %7.3f s\n  caret to line end   %7.3f s\n  one key typed       %7.3f s\n"
                "  back to the list    %7.3f s\n",
                open, toEnd, key, back);
    w.printMemory("at the end", path);
    return 0;
}

} // namespace

// The argument count must match the mode exactly. Exit code 1 means a failed step or file, 2 a
// wrong call.
int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "generate-long") == 0)
        return generateLong(argv[2], argv[3], std::atof(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "text") == 0)
        return text(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "long") == 0)
        return longLine(argc, argv, QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: bench_textview generate-long FILE noterm MB | generate-long FILE pd PAIRS | text FILE | long FILE\n");
    return 2;
}
