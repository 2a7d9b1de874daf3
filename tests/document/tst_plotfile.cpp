/*
 * Tests the way of a plot file from raw bytes to an editable command list and back to disk. Raw
 * bytes are cleaned in place, cut into packed lines and unpacked again for comparison with the
 * expected items. Further tests cover the code page conversion, edits and index errors of the
 * list, and reading and writing, where failures must arrive as an Error with an exact message. The
 * tests share no state: they build their own buffers, lists and temporary folders.
 */
#include "documentsupport.h"

#include "common/errors.h"
#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/plotfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>

using namespace veldor;

namespace {

// Item i runs from starts[i] to starts[i + 1], so starts has to hold one entry more than there are
// items; the extra one ends the last item. The list tests pass a CommandList here too.
QList<QByteArray> items(const PackedLines &lines)
{
    QList<QByteArray> out;
    for (int i = 0; i < lines.count(); ++i)
        out << lines.data.mid(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
    return out;
}

// Cleaning must come before splitting and changes the buffer itself, so the bytes are taken by
// value and then moved on.
QList<QByteArray> prepare(QByteArray raw)
{
    cleanPlotText(raw);
    return items(splitCommandLines(std::move(raw)));
}

} // namespace

class TestPlotFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanAndSplit_data();
    void cleanAndSplit();
    void semicolonFileSplitsAtSemicolons();
    void keptSetOverAllBytes();
    void progressIsReportedInSlices();
    void textLines_data();
    void textLines();
    void cp1250RoundTripsEveryByte();
    void cp1250Characters();
    void commandListEditsMatchPlainList();
    void commandListIndexErrors_data();
    void commandListIndexErrors();
    void saveRoundTripsBytes();
    void failedWriteKeepsOldFile();
    void unwritableTarget();
    void missingFile();
    void oversizedFileRefused();
    void nonRegularFileRefused_data();
    void nonRegularFileRefused();
};

void TestPlotFile::cleanAndSplit_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    QTest::newRow("CR LF lines") << QByteArray("IN;\r\nSP1;\r\nPA100,200;\r\n") << L{"IN;", "SP1;", "PA100,200;"};
    QTest::newRow("LF lines") << QByteArray("IN;\nSP1;\nPA100,200;") << L{"IN;", "SP1;", "PA100,200;"};
    QTest::newRow("CR lines") << QByteArray("IN;\rSP1;\r") << L{"IN;", "SP1;"};
    // Breaks are dropped in cleaning, before any cut is made, so "PA10" and "0,20;" close up to
    // one instruction.
    QTest::newRow("break inside an instruction") << QByteArray("PA10\r\n0,20;") << L{"PA100,20;"};
    QTest::newRow("decimal point kept") << QByteArray("PA 10.5,20;PT0.3;") << L{"PA 10.5,20;", "PT0.3;"};
    QTest::newRow("leading and empty instructions") << QByteArray(";;PA1,2;;PD;") << L{"PA1,2;", "PD;"};
    QTest::newRow("leading blank") << QByteArray(" IN;SP1;") << L{"IN;", "SP1;"};
    QTest::newRow("blank after ;") << QByteArray("PU; PD;  ;PA1;") << L{"PU;", "PD;", "PA1;"};
    QTest::newRow("blanks inside stay") << QByteArray("PA 1 , 2 ;") << L{"PA 1 , 2 ;"};
    QTest::newRow("last without ;") << QByteArray("IN;PU") << L{"IN;", "PU"};
    QTest::newRow("last without ;, longer") << QByteArray("IN;SP0") << L{"IN;", "SP0"};
    QTest::newRow("one-character rest") << QByteArray("IN;P") << L{"IN;", "P"};
    QTest::newRow("blank rest dropped") << QByteArray("IN;   ") << L{"IN;"};
    QTest::newRow("no ; at all after blanks") << QByteArray("   PA1") << L{"PA1"};
    // The explicit length is needed: without it QByteArray would stop at the NUL and the row would
    // hold just "IN;".
    QTest::newRow("NUL does not end the text") << QByteArray("IN;\0SP1;", 8) << L{"IN;", "SP1;"};
    // The literal is in two parts because a digit straight after \xE1 would be read as part of the
    // escape.
    QTest::newRow("224 kept, 223 and 225 not") << QByteArray("PA\xDF\xE0\xE1" "1;") << L{"PA\xE0" "1;"};
    QTest::newRow("only ;") << QByteArray(";;;\r\n;") << L{};
    QTest::newRow("empty") << QByteArray() << L{};
    QTest::newRow("only blanks") << QByteArray("   \r\n ") << L{};
    QTest::newRow("binary garbage") << QByteArray("\x01\x02\x7f\x80\xff!\"#$%&'()*/:<=>?@{|}~\t") << L{};
    // Up to its ";" the data of PE keeps signs such as "<" and bytes such as \xDE that are dropped
    // elsewhere, but the line break, \x01 and \x85 still go.
    QTest::newRow("encoded polyline data kept") << QByteArray("IN;PE<=O\xDE_\xFD\r\n:\xC3\x01\x85?@{|}~;PA1;")
                                                << L{"IN;", "PE<=O\xDE_\xFD:\xC3?@{|}~;", "PA1;"};
    QTest::newRow("PE after blanks, 7-bit") << QByteArray("SP1; PE7<=O]`;") << L{"SP1;", "PE7<=O]`;"};
    // A lone letter before it makes no mnemonic; after a parameter, PE is one.
    QTest::newRow("PE inside a parameter is not one") << QByteArray("SPE<1;SC1PE=;") << L{"SPE1;", "SC1;", "PE=;"};
    QTest::newRow("garbage between instructions") << QByteArray("IN;\x1b\x02#SP1;\xff") << L{"IN;", "SP1;"};
    // One letter between digits starts nothing, so "0x10" stays whole; compare "0xFF" below, where
    // "xF" is a pair of letters and is cut off.
    QTest::newRow("lone letter in a parameter") << QByteArray("PA0x10,5;PT1E3;") << L{"PA0x10,5;", "PT1E3;"};

    // Instructions not ended by ";": cut where the next mnemonic begins.
    QTest::newRow("mnemonics in a row") << QByteArray("PUPA0,0PD100,100;") << L{"PU;", "PA0,0;", "PD100,100;"};
    // A cut adds the missing ";", but the last item gets none, as nothing follows that it must be
    // kept apart from.
    QTest::newRow("no ; at all") << QByteArray("PUPA0,0PD100,100") << L{"PU;", "PA0,0;", "PD100,100"};
    QTest::newRow("blank before ; stays") << QByteArray("SP2LT ;") << L{"SP2;", "LT ;"};
    QTest::newRow("one instruction a line")
        << QByteArray("IN\r\nSP1\r\nPA10,20\r\nPD30,40\r\n") << L{"IN;", "SP1;", "PA10,20;", "PD30,40"};
    QTest::newRow("blanks before a cut go") << QByteArray("PU 0,0  PD 10,10;") << L{"PU 0,0;", "PD 10,10;"};
    QTest::newRow("lower case") << QByteArray("inpu;pa0,0pd5,5;") << L{"in;", "pu;", "pa0,0;", "pd5,5;"};
    QTest::newRow("hex with two letters") << QByteArray("PA0xFF,5;") << L{"PA0;", "xFF,5;"};
    QTest::newRow("item without mnemonic") << QByteArray(".N;19:IN;") << L{".N;", "19;", "IN;"};
    // Two blanks go and six semicolons come in, so 16 bytes turn into 20: the split text can be
    // longer than its source.
    QTest::newRow("more cuts than dropped bytes")
        << QByteArray("  PUPDPUPDPUPDPU") << L{"PU;", "PD;", "PU;", "PD;", "PU;", "PD;", "PU"};
    // The sequence ends with its capital letter, so the "BP" right after "%0B" is already an
    // instruction. The "E" stands in a literal of its own because it is a hex digit.
    QTest::newRow("escape sequences go whole")
        << QByteArray("\x1b%-12345X\x1b%0BBPINSP1PA0,0\x1b%0A\x1b" "E") << L{"BP;", "IN;", "SP1;", "PA0,0"};
    // The semicolons in "\x1b.I81;;17:" belong to the sequence, which runs to the colon. In
    // "\x1b*c0t5760x4320Y" the lower-case letters carry on until the capital "Y". Neither may
    // leave a piece in the list.
    QTest::newRow("device control goes whole")
        << QByteArray("\x1b.(;\x1b.I81;;17:\x1b.N;19:IN;PU\x1b.YPA1,1;\x1b&l0OSP1;\x1b*c0t5760x4320YSP2;")
        << L{"IN;", "PU;", "PA1,1;", "SP1;", "SP2;"};

    // Labels run to their terminator, which stays.
    QTest::newRow("label with letters and ;")
        << QByteArray("LBHello; PA world\x03PU;") << L{"LBHello; PA world\x03;", "PU;"};
    QTest::newRow("label then ;") << QByteArray("SP1;LBAB\x03;SP2;") << L{"SP1;", "LBAB\x03;", "SP2;"};
    QTest::newRow("label last") << QByteArray("SP1;LBAB \x03") << L{"SP1;", "LBAB \x03"};
    QTest::newRow("label blanks kept before a cut") << QByteArray("LB  \x03 PU;") << L{"LB  \x03;", "PU;"};
    // The length of 18 takes in the NUL. The break inside the label is text and stays; the one
    // behind the terminator goes.
    QTest::newRow("label text whole but NUL")
        << QByteArray("LB12:30\r\n\xf8\0x\x03\r\nPU;", 18) << L{"LB12:30\r\n\xf8x\x03;", "PU;"};
    // With no terminator the label swallows "PA1,1;" as text. The last CR LF is still dropped, or
    // saving and loading would add another break each time.
    QTest::newRow("label without terminator to the end")
        << QByteArray("LBABC;\r\nPA1,1;\r\n") << L{"LBABC;\r\nPA1,1;"};
    // BL and WD take text up to the terminator like LB, so the "PU" and "PA" in them are not cut;
    // PB takes none.
    QTest::newRow("buffer label and display text") << QByteArray("BLAB;PU\x03PB;WDHI PA\x03")
                                                     << L{"BLAB;PU\x03;", "PB;", "WDHI PA\x03"};
    QTest::newRow("lower-case label") << QByteArray("lbab;c\x03pu;") << L{"lbab;c\x03;", "pu;"};
    QTest::newRow("ETX outside labels goes") << QByteArray("PA1,1;\x03PU\x03;") << L{"PA1,1;", "PU;"};
    // Letters are paired from the left: after "PA" comes "XL", so the "LB" inside is not seen and
    // starts no label.
    QTest::newRow("LB as a parameter's letters") << QByteArray("PAXLB1;") << L{"PA;", "XLB1;"};
    // From here "@" ends labels and ETX is plain label text. The splitter therefore has to carry
    // the terminator from one instruction to the next.
    QTest::newRow("DT sets the terminator")
        << QByteArray("DT@;LBA;\x03" "B@PA1,1;") << L{"DT@;", "LBA;\x03" "B@;", "PA1,1;"};
    // The terminator is the single character after DT, here a letter: "LBXYZ" ends at its "Z", and
    // "LBZ" is an empty label.
    QTest::newRow("DT with mode, letter terminator")
        << QByteArray("DTZ,1;LBXYZ;LBZ") << L{"DTZ,1;", "LBXYZ;", "LBZ"};
    // DT without a character sets the terminator to ETX again, so the "*" in the label is text.
    QTest::newRow("DT; gives ETX back")
        << QByteArray("DT*;DT;LBA*\x03;") << L{"DT*;", "DT;", "LBA*\x03;"};
    // A line break after DT is not taken as the terminator; the DT counts as "DT;" and labels
    // still end at ETX.
    QTest::newRow("DT before a line break")
        << QByteArray("DT\r\nLBAB\x03\r\nDT\n\x03;LBC\x03\r\nDT\r\n") << L{"DT;", "LBAB\x03;", "DT;", "LBC\x03;", "DT"};
    // Letter pairs in a comment make no cut and the "LB" starts no label. The quotes are dropped
    // and do not shield the ";" between them, which ends the comment.
    QTest::newRow("comment to its ;")
        << QByteArray("COThis is a comment;CO\"LB x;\"PU;") << L{"COThis is a comment;", "COLB x;", "PU;"};
    // The one character after DT is the terminator, so the cut falls right behind it and "LB"
    // begins the next item.
    QTest::newRow("DT cut before a mnemonic") << QByteArray("DT#LBa;#PU;") << L{"DT#;", "LBa;#;", "PU;"};
}

// The second comparison asks that prepared text is stable. An item without ";" must not gain one
// on the way, and an empty list, saved as a bare CR LF, must come back empty.
void TestPlotFile::cleanAndSplit()
{
    QFETCH(QByteArray, raw);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(prepare(raw), expected);
    // Saved (each item and CR LF) and loaded again, the list stays as it is.
    QCOMPARE(prepare(QList<QByteArray>(expected).join("\r\n") + "\r\n"), expected);
}

// A file that ends every instruction with ";" gives the lines a cut at
// every ";" gives, as it always did.
void TestPlotFile::semicolonFileSplitsAtSemicolons()
{
    // VELDOR_FIXTURES has to be a string literal, as it is joined to the file name at compile
    // time.
    QFile f(QStringLiteral(VELDOR_FIXTURES "/sample.plt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray cleaned = f.readAll();
    cleanPlotText(cleaned);
    QList<QByteArray> atSemicolons;
    // Split takes the semicolons away and leaves an empty piece behind a final one. Blanks in
    // front are stripped first, so that a piece of blanks counts as empty and is dropped.
    for (QByteArray piece : cleaned.split(';')) {
        while (piece.startsWith(' '))
            piece.remove(0, 1);
        if (!piece.isEmpty())
            atSemicolons << piece + ';';
    }
    // The loop gave the unfinished last instruction a ";" that the text does not have.
    if (!cleaned.endsWith(';') && !atSemicolons.isEmpty())
        atSemicolons.last().chop(1);
    // Guards against a fixture too small to prove anything, where two short or empty lists would
    // agree.
    QVERIFY(atSemicolons.size() > 400);
    QCOMPARE(items(splitCommandLines(cleaned)), atSemicolons);
}

// The bytes go in ascending order, so no LB, PE or similar pair occurs and the rule for ordinary
// text applies throughout. The range 65 to 122 also covers the six signs between "Z" and "a".
void TestPlotFile::keptSetOverAllBytes()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    cleanPlotText(all);
    QByteArray kept(" +,-.0123456789;");
    for (int b = 65; b <= 122; ++b)
        kept.append(char(b));
    kept.append('\xE0');
    // Compared as uchar because char may be signed; \xE0 would then be negative and sort in front
    // of the blank instead of last.
    std::sort(kept.begin(), kept.end(), [](char a, char b) { return uchar(a) < uchar(b); });
    QCOMPARE(all, kept);
}

// The passes depend on their order: the first cleans raw in place, the second splits what is left.
// The first must therefore end at the size before cleaning, the second at the smaller one, 12 of
// each 14 bytes.
void TestPlotFile::progressIsReportedInSlices()
{
    QByteArray raw;
    while (raw.size() < 5 * 1024 * 1024)
        raw += "PA1234,5678;\r\n";
    const qint64 total = raw.size();
    for (int pass = 0; pass < 2; ++pass) {
        QList<qint64> seen;
        auto progress = [&](qint64 done, qint64 t) {
            // On failure this returns from the lambda alone; the work goes on and the position is
            // not recorded.
            QVERIFY(done <= t);
            seen << done;
        };
        if (pass == 0)
            cleanPlotText(raw, progress);
        else
            splitCommandLines(raw, progress);
        // On 5 MB these two bounds allow slices of roughly 50 KB to 1.7 MB on average.
        QVERIFY2(seen.size() >= 3, "the bar must move during the work");
        QVERIFY2(seen.size() < 100, "painting per byte or per line would dominate the cost");
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(seen.last(), pass == 0 ? total : qint64(raw.size()));
    }
}

// Unlike the command splitter, splitTextLines cuts at line breaks and nowhere else, and drops no
// other bytes.
void TestPlotFile::textLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    QTest::newRow("CR LF, break at end") << QByteArray("PU;\r\nPD;\r\n") << L{"PU;", "PD;"};
    QTest::newRow("two instructions on a line") << QByteArray("PU;PD;") << L{"PU;PD;"};
    QTest::newRow("empty line between") << QByteArray("a\n\nb\n") << L{"a", "", "b"};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << L{"a", "b"};
    // CR LF is one break in that order alone, so LF CR leaves an empty line between.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << L{"a", "", "b"};
    // A break ends a line, even an empty one, so this gives one item where empty text gives none.
    QTest::newRow("only a break") << QByteArray("\r\n") << L{""};
    QTest::newRow("empty") << QByteArray() << L{};
    QTest::newRow("not cleaned") << QByteArray("PA1.5!;x") << L{"PA1.5!;x"};
}

void TestPlotFile::textLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(items(splitTextLines(text)), expected);
}

// Code page 1250 has no character for a few values, such as 0x81. These must decode to something
// that encodes back to the same byte, or an edit would change bytes the user never touched.
void TestPlotFile::cp1250RoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeCp1250(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(encodeCp1250(text), all);
}

void TestPlotFile::cp1250Characters()
{
    QCOMPARE(decodeCp1250("\xE0\xF8\xE8\x8A\x80"), QStringLiteral("ŕřčŠ€"));
    // The "e" and "d" after an escape are written as \x65 and \x64, since as hex digits they would
    // be read into it.
    QCOMPARE(encodeCp1250(QStringLiteral("Převádí: Řádkuje")), QByteArray("P\xF8\x65v\xE1\x64\xED: \xD8\xE1\x64kuje"));
    // A character the code page lacks becomes one "?", so the length stays the same.
    QCOMPARE(encodeCp1250(QStringLiteral("a中ö")), QByteArray("a?\xF6"));
    // A label's terminator is seen in the list and kept through an edit.
    const QByteArray label("LBA\x03\x1f\x7f;");
    QCOMPARE(decodeCp1250Visible(label), QStringLiteral("LBA␃␟␡;"));
    QCOMPARE(encodeCp1250(decodeCp1250Visible(label)), label);
    // The list shows the visible signs, while the item itself still holds the control bytes.
    CommandList list;
    list.setItems({label});
    QCOMPARE(list.data(list.index(0)).toString(), QStringLiteral("LBA␃␟␡;"));
}

// Random edits on the packed list and on a plain list must agree.
void TestPlotFile::commandListEditsMatchPlainList()
{
    CommandList list;
    QList<QByteArray> plain{"IN;", "SP1;", "PA100,200;", "PD;", "PU;"};
    list.setItems(plain);
    // The fixed seed makes a failing run repeat exactly.
    QRandomGenerator rng(7341);
    for (int step = 0; step < 2000; ++step) {
        // Lengths run from 0 to 11, so empty items, which take no bytes in the packed data, are
        // tried as well.
        const QByteArray item = QByteArray(int(rng.bounded(0, 12)), char('A' + rng.bounded(26)));
        // An empty list leaves insertion as the sole choice, because remove and replace need an
        // index that exists.
        switch (rng.bounded(plain.isEmpty() ? 1 : 3)) {
        case 0: {
            // One more than the size, so that an item can also be added at the end.
            const int at = int(rng.bounded(plain.size() + 1));
            list.insert(at, item);
            plain.insert(at, item);
            break;
        }
        case 1: {
            const int at = int(rng.bounded(plain.size()));
            list.remove(at);
            plain.removeAt(at);
            break;
        }
        default: {
            const int at = int(rng.bounded(plain.size()));
            list.replace(at, item);
            plain[at] = item;
        }
        }
        // Counts are checked after each step, the contents once after the loop.
        QCOMPARE(list.count(), plain.size());
        QCOMPARE(list.rowCount(), plain.size());
    }
    QCOMPARE(items(list), plain);
    QByteArray text;
    for (const QByteArray &i : plain)
        text += i + "\r\n";
    QCOMPARE(list.text(), text);
}

void TestPlotFile::commandListIndexErrors_data()
{
    // The codes are 0 for at, 1 for insert, 2 for remove and 3 for replace. With three items,
    // index 3 is already out of range except for insert, where it means the end, so insert is
    // tried with 4.
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("index");
    QTest::newRow("at -1") << 0 << -1;
    QTest::newRow("at count") << 0 << 3;
    QTest::newRow("insert past end") << 1 << 4;
    QTest::newRow("insert -1") << 1 << -1;
    QTest::newRow("remove count") << 2 << 3;
    QTest::newRow("replace -1") << 3 << -1;
}

void TestPlotFile::commandListIndexErrors()
{
    QFETCH(int, op);
    QFETCH(int, index);
    CommandList list;
    list.setItems({"A;", "B;", "C;"});
    try {
        switch (op) {
        case 0: list.at(index); break;
        case 1: list.insert(index, "X;"); break;
        case 2: list.remove(index); break;
        default: list.replace(index, "X;");
        }
        QFAIL("no error raised");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    // A refused edit must leave the list as it was, so the index has to be checked before anything
    // is moved.
    QCOMPARE(items(list), (QList<QByteArray>{"A;", "B;", "C;"}));
}

void TestPlotFile::saveRoundTripsBytes()
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    // NUL, lone CR and LF and the CR LF pair must come back unchanged: reading and writing neither
    // translate breaks nor clean the text.
    bytes += "\r\nPA1;\r\n";
    const QString name = dir.filePath(QStringLiteral("out.plt"));
    writePlotFile(name, bytes);
    QCOMPARE(readPlotFile(name), bytes);
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) must leave the file that was there.
void TestPlotFile::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("old.plt"));
    // Written before the limit is set, so that there is an old file to lose.
    writePlotFile(name, "OLD;\r\n");

    QStringList messages;
    {
        // The inner block destroys this object before the messages and the old file are checked.
        FileSizeLimit limit(16);
        // Below and above the size of the file's write buffer.
        for (int size : {5000, 100000}) {
            try {
                writePlotFile(name, QByteArray(size, 'A'));
            } catch (const Error &e) {
                messages << e.message();
            }
        }
    }

    // Two entries are expected, so a write that wrongly succeeds shows up as a missing message.
    // The error reads the same whether it appears while writing or when the buffer is flushed.
    QCOMPARE(messages, QStringList(2, QStringLiteral("Cannot create file %1").arg(name)));
    QCOMPARE(readPlotFile(name), QByteArray("OLD;\r\n"));
}

void TestPlotFile::unwritableTarget()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("no/such/folder/out.plt"));
    try {
        writePlotFile(name, "PA1;\r\n");
        QFAIL("no error raised");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot create file %1").arg(name));
    }
}

void TestPlotFile::missingFile()
{
    try {
        readPlotFile(QStringLiteral("/nonexistent/plot.plt"));
        QFAIL("no error raised");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open file /nonexistent/plot.plt"));
    }
}

void TestPlotFile::oversizedFileRefused()
{
    // A sparse file: its size costs no disk.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("huge.plt"));
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One byte over the limit. In the message it is lost in rounding, which is why size and limit
    // both read 1024 MB.
    QVERIFY(f.resize(kMaxPlotFileBytes + 1));
    f.close();
    try {
        readPlotFile(name);
        QFAIL("no error raised");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Soubor %1 je příliš velký (1024 MB); otevřít lze nejvýše 1024 MB").arg(name));
    }
}

// Each kind of file that is not a regular one is refused at once, without
// reading: a FIFO without a writer would block, /dev/zero never ends.
void TestPlotFile::nonRegularFileRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("character device") << "device";
    QTest::newRow("folder") << "folder";
    QTest::newRow("socket") << "socket";
}

void TestPlotFile::nonRegularFileRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString name = dir.filePath(kind);
    int socketFd = -1;
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else if (kind == u"device") {
        // Making a device node needs privileges, so an existing one takes the place of the path in
        // the folder.
        name = QStringLiteral("/dev/zero");
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(name));
    } else {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        // The length must be strictly smaller: the zeroed addr then still has a NUL behind the
        // copied path.
        QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        // Binding is what creates the socket's entry in the folder.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }
    // Read on a thread of its own, so that a read that blocks (or never
    // ends) fails the test instead of hanging it; a writer opened then
    // releases a FIFO.
    auto result = std::make_shared<std::promise<QString>>();
    std::future<QString> read = result->get_future();
    // The thread is detached and may outlive this function when the read blocks. It therefore
    // holds its own copy of the name and a share in the promise, not references to locals.
    std::thread([name, result] {
        try {
            readPlotFile(name);
            result->set_value(QStringLiteral("read without an error"));
        } catch (const Error &e) {
            result->set_value(e.message());
        }
    }).detach();
    const bool finished = read.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    // With a reader waiting, this open succeeds, and O_NONBLOCK keeps it from blocking when there
    // is none. Closing it gives the reader end of file, so the thread can finish.
    if (!finished && kind == u"fifo")
        ::close(::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK));
    // Closed before the check below, which returns from the function when it fails.
    if (socketFd >= 0)
        ::close(socketFd);
    QVERIFY2(finished, "the read blocked");
    // Reached when the result is ready; get() would otherwise wait for the blocked thread.
    QCOMPARE(read.get(), QStringLiteral("%1 není běžný soubor").arg(name));
}

QTEST_GUILESS_MAIN(TestPlotFile)
#include "tst_plotfile.moc"
