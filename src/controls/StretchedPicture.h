#pragma once

#include <QLabel>

/// A label that shows its pixmap stretched over the whole label, scaled as it is painted:
/// unlike a label with scaled contents it keeps no scaled copy, which at a large window's
/// size costs megabytes.
class StretchedPicture final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StretchedPicture)
public:
    explicit StretchedPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
