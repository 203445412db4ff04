#pragma once

#include "CrashStream.h"

#include "data/QuestionStore.h"
#include "exam/ExamSession.h"
#include "exam/WorkingSet.h"
#include "practice/Answers.h"
#include "practice/AttemptRecorder.h"
#include "practice/Favourites.h"
#include "practice/QuestionEditor.h"

#include <QVector>

#include <functional>
#include <random>

/// The seeded stream of the program's own writes that the crash and power-cut harnesses
/// cut short: answers in the bank and in the exam's working set, attempts, favourite marks
/// and notes, each announced and reported done in CrashStream's lines.
class CrashWriter final
{
public:
    using Report = std::function<void(const QString& line)>;

    /// Writes to the questions of @p store; @p run tells the values of one run from another's.
    CrashWriter(QuestionStore& store, ExamSession& exam, quint32 seed, QString run)
        : m_store(store)
        , m_exam(exam)
        , m_random(seed)
        , m_run(std::move(run))
    {
        for (RowSet rows = store.query(QStringLiteral("select 代码, 题号 from tk order by rowid"));
             !rows.atEnd(); rows.next())
            m_keys.append({ rows.field(0).toString(), rows.field(1).toString() });
    }

    bool hasQuestions() const { return !m_keys.isEmpty(); }

    /// Makes the exam's working set unless the bank has it: the exam starts once, and later
    /// runs carry on answering in it. Reports CrashStream::ExamMade when it was made.
    WriteResult startExam(const Report& report)
    {
        const bool haveWorkingSet
            = m_store.scalar(QStringLiteral("select count(*) from sqlite_master where name='kstk'")).toInt()
            > 0;
        if (!haveWorkingSet) {
            const WriteResult made = m_exam.start([this] { return WorkingSet::fillFromBank(m_store); });
            if (!made.isDone())
                return made;
            report(QString::fromLatin1(CrashStream::ExamMade) + u'\n');
        }
        return WriteResult::done();
    }

    /// Announces one write, makes it and reports it done. Returns what failed, if it did,
    /// with @p what naming the write.
    WriteResult next(const Report& report, const char** what)
    {
        const QuestionKey& key = m_keys.at(int(m_random() % uint(m_keys.size())));
        const QString tag = QStringLiteral("r%1-%2").arg(m_run).arg(m_op++);
        WriteResult result = WriteResult::done();
        const auto write
            = [&](const QString& table, const QString& field, const QString& number, const QVariant& value,
                  const std::function<WriteResult()>& work, const char* name) {
                  *what = name;
                  report(CrashStream::line(CrashStream::Will, table, field, key.code, number, value));
                  result = work();
                  if (result.isDone())
                      report(CrashStream::line(CrashStream::Done, table, field, key.code, number, value));
              };
        const QString bankTable = tableName(QuestionTable::Bank);
        switch (m_random() % 7) {
        case 0:
        case 1: {
            const QString answer = answerText(tag);
            write(
                bankTable, QStringLiteral("答题"), key.number, answer,
                [&] { return Answers::StoreAnswer(m_store, QuestionTable::Bank, key, answer); }, "answer");
            break;
        }
        case 2: {
            const QString answer = answerText(tag);
            write(
                tableName(m_exam.table()), QStringLiteral("答题"), key.number, answer,
                [&] { return Answers::StoreAnswer(m_store, m_exam.table(), key, answer); }, "exam answer");
            break;
        }
        case 3: {
            // An attempt is a row of its own: its tag stands in for the question number.
            const QString answer = letters() + u'-' + tag;
            write(
                QString::fromLatin1(CrashStream::Attempts), QStringLiteral("answer"), tag, answer,
                [&] {
                    AttemptRecorder recorder(m_store);
                    const WriteResult entered = recorder.enter(QuestionTable::Bank, key);
                    if (!entered.isDone())
                        return entered;
                    recorder.answered(answer);
                    return recorder.settle();
                },
                "attempt");
            break;
        }
        case 4:
            write(
                bankTable, QStringLiteral("收藏否"), key.number, -1,
                [&] {
                    WriteResult failed = WriteResult::done();
                    // Marked already counts as done: the mark is there either way.
                    return Favourites::AddToFavourites(m_store, key, &failed) == Favourites::AddResult::Failed
                        ? failed
                        : WriteResult::done();
                },
                "favourite");
            break;
        case 5:
            write(
                bankTable, QStringLiteral("收藏否"), key.number, 0,
                [&] { return Favourites::RemoveFromFavourites(m_store, key); }, "unfavourite");
            break;
        default: {
            const QString notes = notesText(tag);
            write(
                bankTable, QStringLiteral("zs"), key.number, notes,
                [&] { return QuestionEditor::SaveNotes(m_store, key, notes); }, "notes");
            break;
        }
        }
        return result;
    }

private:
    QString letters()
    {
        static const QString all = QStringLiteral("ABCDE");
        QString some;
        for (const QChar letter : all) {
            if (m_random() % 2)
                some += letter;
        }
        return some;
    }

    QString answerText(const QString& tag)
    {
        const QString answer = letters() + u'-' + tag;
        // Now and then the empty text, which must not come back absent.
        return m_random() % 8 == 0 ? QStringLiteral("") : answer;
    }

    QString notesText(const QString& tag)
    {
        // Mostly short, sometimes spanning several pages of the bank.
        const int length = m_random() % 4 == 0 ? int(m_random() % 12000) : int(m_random() % 200);
        QString filler;
        filler.reserve(length);
        static const QString pool = QStringLiteral("证券市场基础知识笔记abc{}\\'\" 0123456789");
        for (int i = 0; i < length; ++i)
            filler += pool.at(int(m_random() % uint(pool.size())));
        return QStringLiteral("{\\rtf1 %1 %2}").arg(tag, filler);
    }

    QuestionStore& m_store;
    ExamSession& m_exam;
    std::mt19937 m_random;
    QString m_run;
    QVector<QuestionKey> m_keys;
    qint64 m_op = 0;
};
