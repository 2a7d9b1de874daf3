/*
 * Builds a fixed-size modal dialog whose widgets sit at hand-set pixel positions, with no layout.
 * The icon is painted in code and, like the text labels, belongs to a raised panel, so their
 * coordinates count from the panel's corner. OK ends the dialog through accept().
 */
#include "windows/aboutbox.h"

#include "windows/windowtexts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace veldor {

namespace {

// The program's picture: a pen over a sheet.
QPixmap programIcon()
{
    QPixmap pm(64, 64);
    // A new pixmap's contents are undefined, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(6, 14, 46, 44);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(12, 48, 24, 30);
    p.drawLine(24, 30, 34, 40);
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 0, 0));
    // The first corner is the end point of the blue stroke, so the pen's tip rests on the line.
    const QPointF pen[] = {{34, 40}, {56, 8}, {61, 12}, {39, 44}};
    p.drawPolygon(pen, 4);
    return pm;
}

} // namespace

AboutBox::AboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral(" About             VELDOR-7341"));
    setModal(true);
    setFixedSize(255, 149);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(8, 8, 239, 105);

    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(8, 8, 48, 48);
    icon->setPixmap(programIcon());
    // Shrinks the 64-pixel picture to the 48-pixel label; without it the picture would be cropped.
    icon->setScaledContents(true);

    ProductName = new QLabel(QStringLiteral("VELDOR-7341"), panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setGeometry(72, 12, 150, 16);
    Version = new QLabel(QStringLiteral("1.0"), panel);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(72, 34, 150, 16);
    Copyright = new QLabel(aboutContactLine(), panel);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->setGeometry(8, 60, 225, 16);
    Comments = new QLabel(panel);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setGeometry(8, 78, 225, 22);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(90, 118, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // With no screen the position is left to the system. On a 1920x1080 screen at the origin,
    // (959,539) minus (127,74) puts the corner at (832,465).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace veldor
