/*
 * Ranks the sections of the bank by how many expected points an hour of practice would add, and
 * sorts attempt summaries into slow-but-right and fast-but-wrong paces. bySection first prices one
 * question of each slot as its points times the chance the paper draws it. It then groups the
 * outlook's cells by section, ignoring case, and collects the gain of lifting each weak chance to
 * the target. Finally it spends an hour's worth of questions, at the section's own pace, on the
 * largest gains. paces sets each summary row with enough attempts against the overall right share
 * and time per question.
 */
#include "forecast/WeakSpots.h"

#include "data/VectorState.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace WeakSpots {

QVector<Section> bySection(const BankOutlook& outlook, const PaperPlan& plan,
    const QVector<AttemptSummaryRow>& attempts, double target)
{
    // What one question of each slot's pool is worth on the paper: its points times the
    // chance that the paper draws it.
    std::array<qint64, QuestionType::SlotCount> pool {};
    // The pool counts every question of a slot across all sections, because the paper draws a
    // slot's count from the whole bank.
    for (const BankOutlook::Cell& c : outlook.cells()) {
        pool[size_t(c.slot)] += c.questions;
    }
    std::array<double, QuestionType::SlotCount> worth {};
    std::array<double, QuestionType::SlotCount> drawnShare {};
    for (int slot = 0; slot < QuestionType::SlotCount; ++slot) {
        const auto s = size_t(slot);
        if (pool[s] == 0)
            continue;
        double points = 0;
        switch (PaperPlan::scoring(slot)) {
        case PaperPlan::Scoring::ByPoints:
            points = plan.points[s];
            break;
        case PaperPlan::Scoring::ByCharacters:
            // A question scored by characters is worth the mean key length of its slot: 600 key
            // characters over 40 questions gives 15 points.
            points = double(outlook.keyCharacters(slot)) / double(pool[s]);
            break;
        case PaperPlan::Scoring::None:
            break;
        }
        // The chance that one given question is drawn, capped at 1 when the plan asks for more
        // than the pool holds. For example, 10 asked of 40 gives 0.25, so a slot of 2 points is
        // worth 0.5 a question.
        drawnShare[s] = double(std::min<qint64>(plan.counts[s], pool[s])) / double(pool[s]);
        worth[s] = points * drawnShare[s];
    }

    // Codes are lowered so that rows differing only in case pool their time; sections are matched
    // the same way below.
    QHash<QString, std::pair<qint64, qint64>> time; // attempts and seconds by lower-case code
    qint64 allAttempts = 0, allSeconds = 0;
    for (const AttemptSummaryRow& a : attempts) {
        auto& t = time[a.code.toLower()];
        t.first += a.attempts;
        t.second += a.seconds;
        allAttempts += a.attempts;
        allSeconds += a.seconds;
    }
    // Sections with no attempts of their own fall back on this mean, and it falls back on
    // DefaultSeconds when nothing has been attempted at all.
    const double meanSeconds = allAttempts > 0 ? double(allSeconds) / double(allAttempts) : DefaultSeconds;

    struct Gathered
    {
        Section section;
        // Gains of single questions (practised) and of runs of equal ones (unseen).
        QVector<std::pair<double, int>> gains;
    };
    QHash<QString, int> indexOf;
    QVector<Gathered> gathered;
    // A section's cells come one after another: its name is looked up once a run.
    const QString* lastSection = nullptr;
    int index = -1;
    for (const BankOutlook::Cell& c : outlook.cells()) {
        // The hash is consulted only when the section changes from the cell before. A section
        // whose cells are not adjacent still reaches the same entry through its lower-case key.
        if (!lastSection || c.section != *lastSection) {
            const QString key = c.section.toLower();
            auto it = indexOf.find(key);
            if (it == indexOf.end()) {
                it = indexOf.insert(key, int(gathered.size()));
                gathered.append({ Section { c.section }, {} });
            }
            index = *it;
            lastSection = &c.section;
            VectorState::clear();
        }
        Gathered& g = gathered[index];
        const double w = worth[size_t(c.slot)];
        // questions counts every cell, while onPaper counts only slots worth something: 40
        // questions of a slot drawn at 0.25 add 10.
        g.section.questions += c.questions;
        if (w > 0)
            g.section.onPaper += c.questions * drawnShare[size_t(c.slot)];
        for (const BankOutlook::Practised& p : c.practised) {
            // A sum of chances for now; it becomes their mean only after every cell is gathered.
            g.section.chance += p.chance;
            if (w > 0 && p.chance < target)
                g.gains.append({ w * (target - p.chance), 1 });
        }
        g.section.chance += c.unseen() * c.unseenChance;
        if (w > 0 && c.unseen() > 0 && c.unseenChance < target)
            g.gains.append({ w * (target - c.unseenChance), c.unseen() });
    }

    QVector<Section> sections;
    for (Gathered& g : gathered) {
        Section& s = g.section;
        // Sections no scored slot could draw from, or with no questions, are left out of the
        // result.
        if (s.onPaper <= 0 || s.questions == 0)
            continue;
        s.chance /= s.questions;
        const auto t = time.value(s.code.toLower());
        VectorState::clear();
        s.secondsPerQuestion = t.first > 0 ? double(t.second) / double(t.first) : meanSeconds;
        // How many questions an hour covers: 3600 / 90 s gives 40. The floor of one second keeps a
        // tiny pace from inflating it.
        double covered = 3600.0 / std::max(1.0, s.secondsPerQuestion);
        std::sort(
            g.gains.begin(), g.gains.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // Greedy, largest gains first. A run is taken only in part when fewer questions are left
        // in the hour, e.g. 12 of a run of 30.
        for (const auto& [gain, count] : g.gains) {
            if (covered <= 0)
                break;
            const double taken = std::min<double>(covered, count);
            s.gainPerHour += gain * taken;
            covered -= taken;
        }
        sections.append(s);
    }
    // Stable, so sections with equal gain keep their first-seen order.
    std::stable_sort(sections.begin(), sections.end(),
        [](const Section& a, const Section& b) { return a.gainPerHour > b.gainPerHour; });
    return sections;
}

Paces paces(const QVector<AttemptSummaryRow>& attempts)
{
    Paces result;
    qint64 all = 0, right = 0, seconds = 0;
    for (const AttemptSummaryRow& a : attempts) {
        all += a.attempts;
        right += a.right;
        seconds += a.seconds;
    }
    // With no attempts, both shares keep their defaults and both lists stay empty.
    if (all == 0)
        return result;
    result.rightShare = double(right) / double(all);
    result.secondsPerQuestion = double(seconds) / double(all);
    for (const AttemptSummaryRow& a : attempts) {
        if (a.attempts < MinAttempts)
            continue;
        const Pace pace { a.code, a.type, a.attempts, double(a.right) / double(a.attempts),
            double(a.seconds) / double(a.attempts) };
        // Overall 0.7 right at 60 s: a row at 0.55 right and 40 s is fast but wrong, and one at
        // 0.8 and 95 s is slow but right. Rows that meet neither test are dropped.
        if (pace.rightShare >= result.rightShare
            && pace.secondsPerQuestion >= 1.5 * result.secondsPerQuestion)
            result.slowButRight.append(pace);
        else if (pace.rightShare <= result.rightShare - 0.1
            && pace.secondsPerQuestion <= 0.75 * result.secondsPerQuestion)
            result.fastButWrong.append(pace);
    }
    // The slowest first here, the most often wrong first below.
    std::sort(result.slowButRight.begin(), result.slowButRight.end(),
        [](const Pace& a, const Pace& b) { return a.secondsPerQuestion > b.secondsPerQuestion; });
    std::sort(result.fastButWrong.begin(), result.fastButWrong.end(),
        [](const Pace& a, const Pace& b) { return a.rightShare < b.rightShare; });
    return result;
}

} // namespace WeakSpots
