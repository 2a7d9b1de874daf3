// Replays the inputs that once made a fuzz target fail, and the seeds.
#include "fuzz/targets.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestFuzzCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replay_data();
    void replay();
};

using Target = void (*)(const uint8_t *, size_t);
Q_DECLARE_METATYPE(Target)

void TestFuzzCorpus::replay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Target>("target");
    // Each name is also the sub-directory of the corpus that holds its inputs, so a new target
    // needs both an entry here and a directory with at least one file.
    const QList<QPair<QString, Target>> targets = {
        {QStringLiteral("replies"), &veldor::fuzz::replies},
        {QStringLiteral("interpreter"), &veldor::fuzz::interpreter},
        {QStringLiteral("cleanup"), &veldor::fuzz::cleanup},
    };
    const QDir corpus(QStringLiteral(VELDOR_FUZZ_CORPUS));
    for (const auto &[name, target] : targets) {
        const QDir dir(corpus.filePath(name));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        // An absent directory lists as empty too and fails here; without this check the target
        // would add no rows and go untested unnoticed.
        QVERIFY2(!files.isEmpty(), qPrintable(name + QStringLiteral(": no inputs kept")));
        for (const QString &file : files)
            QTest::newRow(qPrintable(name + '/' + file)) << dir.filePath(file) << target;
    }
}

void TestFuzzCorpus::replay()
{
    QFETCH(QString, path);
    QFETCH(Target, target);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The targets return nothing: a broken rule traps and ends the whole process, so the rows
    // after it do not run.
    target(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
}

QTEST_MAIN(TestFuzzCorpus)
#include "tst_corpus.moc"
