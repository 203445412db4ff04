#include "controls/BusyBox.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <memory>

namespace BusyBox {

void run(QWidget* parent, const QString& title, const QString& text, const std::function<void()>& work)
{
    const std::unique_ptr<QThread> worker(QThread::create(work));
    QProgressDialog box(text, QString(), 0, 0, parent);
    box.setWindowTitle(title);
    box.setWindowModality(Qt::ApplicationModal);
    box.setCancelButton(nullptr);
    box.setMinimumDuration(400);
    // Starts the count towards showing the box.
    box.setValue(0);
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // The quit is queued to this thread: work done before the loop began still ends it.
    loop.exec();
    worker->wait();
}

} // namespace BusyBox
