/*
 * Draws two pictures with QPainter from coordinates in the code, so neither needs an image file.
 * The placeholder is drawn at its final size. The program icon is drawn on a 64-unit grid scaled
 * to four sizes, and only when the icon theme has none.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>

QPixmap PlaceholderPicture() {
    QPixmap picture(16, 24);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QPen pen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    QPainterPath hook;
    hook.moveTo(3.5, 7);
    // Qt counts angles counter-clockwise from three o'clock, so the arc starts at (3.5, 7), where
    // moveTo left the path, and no joining line is added; -250 sweeps clockwise over the top to
    // about (9.5, 11.2).
    hook.arcTo(QRectF(3.5, 2.5, 9, 9), 180, -250);
    hook.quadTo(8, 12, 8, 15.5);
    painter.drawPath(hook);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(8, 20), 1.2, 1.2);
    return picture;
}

namespace {

// The name under which the program's icon is installed in the icon theme.
const QString programIconName = QStringLiteral("quorvane");

// The picture of packaging/quorvane.svg, for when the program runs uninstalled.
QIcon DrawnProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shapes below keep 64-unit coordinates: at size 16 the factor is 0.25, so the 3-unit
        // outline becomes 0.75 pixels wide.
        painter.scale(size / 64.0, size / 64.0);
        // A sheet of paper with a folded corner.
        QPainterPath sheet;
        sheet.moveTo(12, 4);
        sheet.lineTo(40, 4);
        sheet.lineTo(54, 18);
        sheet.lineTo(54, 60);
        sheet.lineTo(12, 60);
        sheet.closeSubpath();
        painter.setPen(QPen(QColor(60, 60, 70), 3));
        painter.setBrush(QColor(250, 250, 245));
        painter.drawPath(sheet);
        painter.drawLine(QPointF(40, 4), QPointF(40, 18));
        painter.drawLine(QPointF(40, 18), QPointF(54, 18));
        // A clock face for the time stamps.
        painter.setBrush(QColor(40, 110, 200));
        painter.setPen(QPen(QColor(20, 60, 120), 2));
        painter.drawEllipse(QPointF(33, 39), 15, 15);
        painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(33, 39), QPointF(33, 29));
        painter.drawLine(QPointF(33, 39), QPointF(41, 43));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon ProgramIcon() {
    // Checked first because fromTheme gives an empty icon for a name the theme lacks.
    return QIcon::hasThemeIcon(programIconName) ? QIcon::fromTheme(programIconName)
                                                : DrawnProgramIcon();
}
