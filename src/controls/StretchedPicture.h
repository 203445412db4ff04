#pragma once

#include <QLabel>
#include <QString>

/// A label that shows a picture file stretched over the whole label. The picture is read
/// and scaled as it is painted: it keeps neither the picture nor a scaled copy, which at
/// a large window's size cost megabytes for a picture seen now and then.
class StretchedPicture final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StretchedPicture)
public:
    explicit StretchedPicture(QWidget* parent = nullptr);

    void setPictureFile(const QString& path);
    QString pictureFile() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};
