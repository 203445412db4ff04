#pragma once

#include "practice/ProgressCarry.h"

#include <QTextStream>

/// Prints what a carry of progress from @p oldPath into @p newPath found, and what it wrote
/// when it wrote anything: the counts per kind, how the questions were matched, and the
/// questions of the old bank that none of the new took.
void printCarryReport(
    const ProgressCarry::Outcome& outcome, const QString& oldPath, const QString& newPath, QTextStream& out);
