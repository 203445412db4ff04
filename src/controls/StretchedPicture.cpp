#include "controls/StretchedPicture.h"

#include <QImage>
#include <QPainter>

StretchedPicture::StretchedPicture(QWidget* parent)
    : QLabel(parent)
{ }

void StretchedPicture::setPictureFile(const QString& path)
{
    m_path = path;
    update();
}

void StretchedPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QImage shown(m_path);
    if (shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(contentsRect(), shown);
}
