/*
 * Runs one question search from start to end. The bank's search texts begin loading off this
 * thread before the dialog opens, and settle() waits for that load once the dialog closes, before
 * anything else touches the store. A keyword search then replaces the dialog's selection with the
 * hits of the texts held in memory. The selection is listed with section captions into the panel,
 * and the session's position is shown.
 */
#include "search/ui/FindQuestions.h"

#include "controls/MessageBox.h"
#include "data/QuestionStore.h"
#include "practice/ui/PracticePanel.h"
#include "search/QuestionSearch.h"
#include "search/SearchTexts.h"
#include "search/SectionCaptions.h"
#include "search/ui/frmcx.h"
#include "session/StudySession.h"

namespace FindQuestions {

// @p panel is used without a check; @p showTitle may be empty.
void run(QuestionStore& store, SearchTexts& texts, StudySession& session, PracticePanel* panel,
    const std::function<void(const QString&)>& showTitle, QWidget* window)
{
    QuestionFilters::Selection selection;
    QuestionSearch::Request request;
    // The texts load while the candidate types.
    texts.prefetch(store);
    {
        // The block ends the dialog before the search runs; its selection and request are copied
        // out first.
        frmcx dialog(session, window);
        dialog.exec();
        selection = dialog.selection();
        request = dialog.request();
    }
    texts.settle();
    if (session.searchStatement().isEmpty())
        return;

    // Only a keyword search is answered from the texts; any other mode keeps the dialog's
    // selection.
    if (request.mode == QuestionSearch::Mode::Keyword) {
        QString error;
        if (!texts.refresh(store, &error)) {
            MessageBox::critical(
                window, QStringLiteral("查找失败"), QStringLiteral("无法在题库中查找试题：%1。").arg(error));
            return;
        }
        // A null result means the search order could not be held, so find()'s ascending rowids are
        // used and the listing reads its own order.
        auto listed = texts.findListed(request.keyword, request.inStem, request.inOptions);
        selection = listed
            ? QuestionSearch::hitsSelection(std::move(listed), texts.questionCount())
            : QuestionSearch::hitsSelection(
                texts.find(request.keyword, request.inStem, request.inOptions), texts.questionCount());
    }

    if (showTitle)
        showTitle(QuestionSearch::title());
    panel->setTitle(QuestionSearch::title());

    QuestionListModel::Listed listed = QuestionListModel::read(store, selection);
    SectionCaptions captions;
    QString error;
    // When the listing failed, the captions are not loaded, so the message shows the listing's own
    // error.
    if (!listed.isValid() || !captions.load(store, &error)) {
        MessageBox::critical(window, QStringLiteral("查找失败"),
            QStringLiteral("无法在题库中查找试题：%1。").arg(listed.isValid() ? error : listed.error()));
        return;
    }
    if (listed.size() == 0) {
        MessageBox::information(
            window, QStringLiteral("提示信息"), QStringLiteral("对不起，当前题库中没有你想找的题！"));
        return;
    }

    // The captions are captured by copy, so the callback does not depend on this local.
    panel->listCaptioned(
        std::move(listed), [captions](const QString& code) { return captions.caption(code); });
    // Listing a large share of the bank filled the page cache with pages of no further use.
    store.releaseMemory();

    const int count = panel->listRowCount();
    // A position outside the list falls back to row 1: with 50 rows, position 73 shows row 1.
    panel->showListRow(session.position() >= 1 && session.position() <= count ? session.position() : 1);
}

} // namespace FindQuestions
