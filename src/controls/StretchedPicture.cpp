#include "controls/StretchedPicture.h"

#include <QPainter>

StretchedPicture::StretchedPicture(QWidget* parent)
    : QLabel(parent)
{ }

void StretchedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QPixmap shown = pixmap();
    if (shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect(), shown);
}
