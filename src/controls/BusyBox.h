#pragma once

#include <QString>

#include <functional>

class QWidget;

/// Work that takes seconds and cannot be stopped halfway (copying and checking a whole bank):
/// it runs on a thread of its own while a box over @p parent says @p text, so that the
/// windows stay painted and take no input meanwhile.
namespace BusyBox {

/// Returns once @p work is done. The box shows only when the work lasts long enough to notice.
void run(QWidget* parent, const QString& title, const QString& text, const std::function<void()>& work);

} // namespace BusyBox
