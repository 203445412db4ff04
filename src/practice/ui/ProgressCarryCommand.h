#pragma once

class QuestionStore;
class QWidget;

/// "导入旧题库的学习记录…": asks for the bank of an old edition, reads it beside a progress
/// box that can be cancelled, says what matched and asks before writing, then reports what
/// was carried into @p store and what could not be matched.
namespace ProgressCarryCommand {

/// True when anything was written, so that the window shows the carried progress.
bool run(QWidget* parent, QuestionStore& store);

} // namespace ProgressCarryCommand
