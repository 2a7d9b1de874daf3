// What the interpreter tells its presenter after each line, and what the
// presenter makes of it, on a bare interpreter without a window.
#include "testhost.h"
#include "interpreter/captionpresenter.h"
#include "interpreter/plotpresenter.h"

#include <QTest>

using namespace veldor;

namespace {

// Every signal of a presenter in order: "status", "circle" or "caption"
// for the caption (by which format it has), "velocity <text>", "pen <n>".
struct Recorder {
    QStringList events;

    // The lambdas hold this and plot by reference, with the presenter as context, so the recorder
    // must stay in place for as long as the presenter may emit.
    explicit Recorder(PlotPresenter &p, const Interpreter &plot)
    {
        // The text is compared with what each format gives for the interpreter's state at the
        // moment of the signal. Status is tried first; a text that fits neither format becomes
        // "caption", which no row expects, so it fails the test.
        QObject::connect(&p, &PlotPresenter::captionChanged, &p, [this, &plot](const QString &c) {
            if (c == CaptionPresenter::statusCaption(plot))
                events << QStringLiteral("status");
            else if (c == CaptionPresenter::circleCaption(plot))
                events << QStringLiteral("circle");
            else
                events << QStringLiteral("caption");
        });
        QObject::connect(&p, &PlotPresenter::velocityLabelChanged, &p,
                         [this](const QString &t) { events << QStringLiteral("velocity ") + t; });
        QObject::connect(&p, &PlotPresenter::selectedPenChanged, &p,
                         [this](int pen) { events << QStringLiteral("pen %1").arg(pen); });
    }
};

} // namespace

class TestPlotPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eventsOfALine_data();
    void eventsOfALine();
    void showsTheStateAsItStands();
    void interpreterOutlivesItsPresenter();
};

// Each row starts from a fresh rig with the pen down. The lines of "before" run first and their
// events are dropped; "line" must then give exactly "events".
void TestPlotPresenter::eventsOfALine_data()
{
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("events");
    const QList<QByteArray> none;
    QTest::newRow("move") << none << QByteArray("PA1000,2000;") << QStringList{QStringLiteral("status")};
    QTest::newRow("polyline: one caption") << none << QByteArray("PD1,1,2,2,3,3;") << QStringList{QStringLiteral("status")};
    QTest::newRow("pen up alone") << none << QByteArray("PU;") << QStringList{};
    QTest::newRow("circle without radius") << none << QByteArray("CI;")
                                           << QStringList{QStringLiteral("circle"), QStringLiteral("status")};
    QTest::newRow("circle") << none << QByteArray("CI100;") << QStringList{QStringLiteral("status")};
    // The pen starts down, so PU has to run first; its own row above shows that it adds no event.
    QTest::newRow("arc with the pen up") << QList<QByteArray>{"PU;"} << QByteArray("AA100,100,90;") << QStringList{};
    QTest::newRow("rectangle") << none << QByteArray("EA100,100;") << QStringList{QStringLiteral("status")};
    QTest::newRow("label") << none << QByteArray("LBAB\x03") << QStringList{QStringLiteral("status")};
    // The pair 1000,2000 is taken before zz fails, so the status is still told, once.
    QTest::newRow("bad pair after a good one")
        << none << QByteArray("PD1000,2000,3000,zz;") << QStringList{QStringLiteral("status")};
    QTest::newRow("pen") << none << QByteArray("SP3;") << QStringList{QStringLiteral("pen 3")};
    QTest::newRow("pen away") << none << QByteArray("SP0;") << QStringList{QStringLiteral("pen 0")};
    QTest::newRow("velocity") << none << QByteArray("VS10;") << QStringList{QStringLiteral("velocity VS: 10")};
    // Both 30 and -1 end at 22, and the label is told even though 22 is also what IN gives.
    QTest::newRow("velocity too fast") << none << QByteArray("VS30;") << QStringList{QStringLiteral("velocity VS: 22")};
    QTest::newRow("velocity negative") << none << QByteArray("VS-1;") << QStringList{QStringLiteral("velocity VS: 22")};
    // VS7.5 stores 7.5 and IN tells 22, yet the bare VS brings 7.5 back: the reset does not forget
    // the last speed given.
    QTest::newRow("velocity kept by a bare VS")
        << QList<QByteArray>{"VS7.5;", "IN;"} << QByteArray("VS;") << QStringList{QStringLiteral("velocity VS: 7.5")};
    QTest::newRow("velocity bad parameter") << none << QByteArray("VSx;") << QStringList{};
    QTest::newRow("reset") << none << QByteArray("IN;") << QStringList{QStringLiteral("velocity VS: 22")};
    QTest::newRow("scaling alone") << none << QByteArray("SC0,100,0,100;") << QStringList{};
}

void TestPlotPresenter::eventsOfALine()
{
    QFETCH(QList<QByteArray>, before);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, events);
    Rig r;
    Recorder rec(r.presenter, r.in);
    for (const QByteArray &l : before)
        r.run(l);
    // Drops what the preparing lines caused, so the comparison below sees the tested line alone.
    rec.events.clear();
    r.run(line);
    QCOMPARE(rec.events, events);
}

// Clear and the mouse read-out ask for the caption themselves.
void TestPlotPresenter::showsTheStateAsItStands()
{
    Rig r;
    QVERIFY(r.run("PA1000,2000;").isEmpty());
    // Written straight into the field, so no line announces it; the 5 can reach the caption only
    // if showStatus reads the current state.
    r.in.PenX = 5;
    r.presenter.showStatus();
    QCOMPARE(r.host.caption, statusCaption(5, 179, 0, 0, 0));
    // The first argument is the Y of the read-out and the second its X, hence X=20, Y=10 below.
    r.presenter.showMouseAt(10, 20);
    QCOMPARE(r.host.caption, CaptionPresenter::mouseReadout(r.in, 10, 20));
    QVERIFY(r.host.caption.endsWith(QStringLiteral("Myš:  X=20,   Y=10")));
}

// A host without a window has no presenter, or drops it: the interpreter
// then tells no one.
void TestPlotPresenter::interpreterOutlivesItsPresenter()
{
    TestHost host;
    Canvas canvas;
    Interpreter in(host, canvas);
    in.startAfresh(Qt::white);
    host.lines = {"PA1000,2000;", "SP2;", "VS5;", "CI;"};
    {
        // The inner block destroys the presenter while the host and the interpreter live on.
        PlotPresenter presenter(in);
        host.bind(presenter);
        in.ExecuteCommandLine(0);
        QCOMPARE(host.captions.size(), 1);
    }
    for (int i = 0; i < 4; ++i)
        in.ExecuteCommandLine(i);
    QCOMPARE(host.captions.size(), 1);
    // SP2 and VS5 have run, but pen 2 and VS: 5 must not have reached the host.
    QCOMPARE(host.selectedPen, -1);
    QCOMPARE(host.velocityLabel, QStringLiteral("VS: 22"));
}

QTEST_MAIN(TestPlotPresenter)
#include "tst_plotpresenter.moc"
