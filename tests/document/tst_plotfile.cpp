#include "documentsupport.h"

#include "common/errors.h"
#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/plotfile.h"

#include <QDir>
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

QList<QByteArray> items(const PackedLines &lines)
{
    QList<QByteArray> out;
    for (int i = 0; i < lines.count(); ++i)
        out << lines.data.mid(lines.starts[i], lines.starts[i + 1] - lines.starts[i]);
    return out;
}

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
    QTest::newRow("NUL does not end the text") << QByteArray("IN;\0SP1;", 8) << L{"IN;", "SP1;"};
    QTest::newRow("224 kept, 223 and 225 not") << QByteArray("PA\xDF\xE0\xE1" "1;") << L{"PA\xE0" "1;"};
    QTest::newRow("only ;") << QByteArray(";;;\r\n;") << L{};
    QTest::newRow("empty") << QByteArray() << L{};
    QTest::newRow("only blanks") << QByteArray("   \r\n ") << L{};
    QTest::newRow("binary garbage") << QByteArray("\x01\x02\x7f\x80\xff!\"#$%&'()*/:<=>?@{|}~\t") << L{};
    QTest::newRow("encoded polyline data kept") << QByteArray("IN;PE<=O\xDE_\xFD\r\n:\xC3\x01\x85?@{|}~;PA1;")
                                                << L{"IN;", "PE<=O\xDE_\xFD:\xC3?@{|}~;", "PA1;"};
    QTest::newRow("PE after blanks, 7-bit") << QByteArray("SP1; PE7<=O]`;") << L{"SP1;", "PE7<=O]`;"};
    QTest::newRow("PE inside a parameter is not one") << QByteArray("SPE<1;SC1PE=;") << L{"SPE1;", "SC1PE;"};
    QTest::newRow("garbage between instructions") << QByteArray("IN;\x1b\x02#SP1;\xff") << L{"IN;", "SP1;"};
}

void TestPlotFile::cleanAndSplit()
{
    QFETCH(QByteArray, raw);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(prepare(raw), expected);
}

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
    std::sort(kept.begin(), kept.end(), [](char a, char b) { return uchar(a) < uchar(b); });
    QCOMPARE(all, kept);
}

void TestPlotFile::progressIsReportedInSlices()
{
    QByteArray raw;
    while (raw.size() < 5 * 1024 * 1024)
        raw += "PA1234,5678;\r\n";
    const qint64 total = raw.size();
    for (int pass = 0; pass < 2; ++pass) {
        QList<qint64> seen;
        auto progress = [&](qint64 done, qint64 t) {
            QVERIFY(done <= t);
            seen << done;
        };
        if (pass == 0)
            cleanPlotText(raw, progress);
        else
            splitCommandLines(raw, progress);
        QVERIFY2(seen.size() >= 3, "the bar must move during the work");
        QVERIFY2(seen.size() < 100, "painting per byte or per line would dominate the cost");
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(seen.last(), pass == 0 ? total : qint64(raw.size()));
    }
}

void TestPlotFile::textLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    QTest::newRow("CR LF, break at end") << QByteArray("PU;\r\nPD;\r\n") << L{"PU;", "PD;"};
    QTest::newRow("two instructions on a line") << QByteArray("PU;PD;") << L{"PU;PD;"};
    QTest::newRow("empty line between") << QByteArray("a\n\nb\n") << L{"a", "", "b"};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << L{"a", "b"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << L{"a", "", "b"};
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
    QCOMPARE(encodeCp1250(QStringLiteral("Převádí: Řádkuje")), QByteArray("P\xF8\x65v\xE1\x64\xED: \xD8\xE1\x64kuje"));
    QCOMPARE(encodeCp1250(QStringLiteral("a中ö")), QByteArray("a?\xF6"));
}

// Random edits on the packed list and on a plain list must agree.
void TestPlotFile::commandListEditsMatchPlainList()
{
    CommandList list;
    QList<QByteArray> plain{"IN;", "SP1;", "PA100,200;", "PD;", "PU;"};
    list.setItems(plain);
    QRandomGenerator rng(7341);
    for (int step = 0; step < 2000; ++step) {
        const QByteArray item = QByteArray(int(rng.bounded(0, 12)), char('A' + rng.bounded(26)));
        switch (rng.bounded(plain.isEmpty() ? 1 : 3)) {
        case 0: {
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
    QCOMPARE(items(list), (QList<QByteArray>{"A;", "B;", "C;"}));
}

void TestPlotFile::saveRoundTripsBytes()
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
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
    writePlotFile(name, "OLD;\r\n");

    QStringList messages;
    {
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
        name = QStringLiteral("/dev/zero");
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(name));
    } else {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }
    // Read on a thread of its own, so that a read that blocks (or never
    // ends) fails the test instead of hanging it; a writer opened then
    // releases a FIFO.
    auto result = std::make_shared<std::promise<QString>>();
    std::future<QString> read = result->get_future();
    std::thread([name, result] {
        try {
            readPlotFile(name);
            result->set_value(QStringLiteral("read without an error"));
        } catch (const Error &e) {
            result->set_value(e.message());
        }
    }).detach();
    const bool finished = read.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    if (!finished && kind == u"fifo")
        ::close(::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK));
    if (socketFd >= 0)
        ::close(socketFd);
    QVERIFY2(finished, "the read blocked");
    QCOMPARE(read.get(), QStringLiteral("%1 není běžný soubor").arg(name));
}

QTEST_GUILESS_MAIN(TestPlotFile)
#include "tst_plotfile.moc"
