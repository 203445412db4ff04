/*
 * Maps a search request to a list selection built by QuestionListRepository: the answered and
 * wrong modes ignore the keyword, while the keyword mode passes it on with the two extract flags.
 */
#include "search/QuestionSearch.h"

namespace QuestionSearch {

QuestionFilters::Selection selection(const Request& request)
{
    switch (request.mode) {
    case Mode::Done:
        return QuestionListRepository::searchAnswers(QuestionListRepository::Answers::Answered);
    case Mode::Wrong:
        return QuestionListRepository::searchAnswers(QuestionListRepository::Answers::Wrong);
    case Mode::Keyword:
        // Keyword breaks out to the single return below, which is also where a value outside the
        // three cases would land.
        break;
    }
    return QuestionListRepository::searchKeyword(request.keyword, request.inStem, request.inOptions);
}

QuestionFilters::Selection hitsSelection(const std::vector<qint64>& rowids, int bankSize)
{
    return QuestionListRepository::searchHits(rowids, bankSize);
}

QuestionFilters::Selection hitsSelection(std::shared_ptr<const ListedKeys> hits, int bankSize)
{
    // The shared key list is moved on rather than adding another owner.
    return QuestionListRepository::searchHits(std::move(hits), bankSize);
}

QString title()
{
    return QStringLiteral("当前题库中包含关键字的试题");
}

} // namespace QuestionSearch
