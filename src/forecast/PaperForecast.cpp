/*
 * Forecasts the score of an exam paper drawn from the question bank. BankOutlook::read walks the
 * questions once, grouping them into cells by section and type; each practised question gets a
 * recall chance from the memory model bent by the candidate's fitted weights, and first attempts
 * feed AbilityModel::fit, whose chances of gives to each cell's unseen questions. ofPlan pools
 * these per type for a planned paper, and ofQuestions takes an already drawn paper; both build a
 * ScoreDistribution inside mixedOverShifts, which averages over uncertain log-odds shifts of the
 * practised and unseen chances, and finish reads the summary from it. keepForDrawnPaper chains
 * read, drawnPaper and ofQuestions and stores the result.
 */
#include "forecast/PaperForecast.h"

#include "data/AnswerRepository.h"
#include "data/ForecastRepository.h"
#include "data/Settings.h"
#include "data/VectorState.h"
#include "memory/MemoryModel.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The six slot names as the engine hands them over, to find a row's slot without a copy.
struct SlotNames
{
    std::array<QByteArray, QuestionType::SlotCount> utf8;
    SlotNames()
    {
        for (int slot = 0; slot < QuestionType::SlotCount; ++slot)
            utf8[size_t(slot)] = QuestionType::slotName(slot).toUtf8();
    }
    // A type that matches no slot gives -1; every caller skips such rows.
    int slotOf(QByteArrayView type) const
    {
        for (int slot = 0; slot < QuestionType::SlotCount; ++slot) {
            if (type == utf8[size_t(slot)])
                return slot;
        }
        return -1;
    }
};

const SlotNames& slotNames()
{
    // Built on first use and shared by every later call.
    static const SlotNames names;
    return names;
}

// The chance of a practised question today, as the model bent to the candidate says.
double recallOf(const ForecastQuestion& q, qint64 today, const RecallCalibration& calibration)
{
    // Clamped so a last day after today counts as no time elapsed rather than negative time.
    const double elapsed = double(std::max<qint64>(0, today - q.lastDay));
    return calibration.apply(MemoryModel::recall({ q.stability, 0 }, elapsed), elapsed);
}

void finish(ScoreForecast& f, int passPercent)
{
    const ScoreDistribution& d = f.distribution;
    f.fullScore = d.fullScore();
    f.expected = d.mean();
    // low and high bound the middle 80 %: the 10th and 90th percentiles of the score.
    f.low = d.quantile(0.1);
    f.high = d.quantile(0.9);
    f.passLine = ScoreForecast::passLineOf(f.fullScore, passPercent);
    // A paper with no scoring questions gets a pass chance of zero rather than the certainty of
    // reaching a pass line of zero.
    f.passChance = f.fullScore > 0 ? d.atLeast(f.passLine) : 0.0;
}

int pointsOf(const PaperPlan& plan, QuestionType::TypeSlot slot, int keyLength)
{
    // By points the plan's points per question count; by characters the key's length is the score;
    // an unscored type is worth nothing.
    switch (PaperPlan::scoring(slot)) {
    case PaperPlan::Scoring::ByPoints:
        return plan.points[size_t(slot)];
    case PaperPlan::Scoring::ByCharacters:
        return keyLength;
    case PaperPlan::Scoring::None:
        break;
    }
    return 0;
}

// Chances fall on a grid of thousandths: 0.4567 goes to bin int(456.7 + 0.5) = 457.
constexpr int ChanceBins = 1001;

// A chance moved by @p shift on the log-odds scale; certainty stays certain.
double shifted(double chance, double shift)
{
    // Chances of exactly 0 or 1 would divide by zero or leave certainty, so they pass through
    // unchanged.
    if (shift == 0 || chance <= 0 || chance >= 1)
        return chance;
    // Equal to logistic(logit(chance) + shift): chance 0.5 with shift 1 gives 1 / (1 + e^-1),
    // about 0.731.
    return 1 / (1 + (1 - chance) / chance * std::exp(-shift));
}

// The score's law when the chances of practised questions may be off by one common shift on
// the log-odds scale and those of unseen questions by another, each normal with the
// deviation @p spread gives: five-point Gauss-Hermite quadrature over each shift.
template <typename Build> ScoreDistribution mixedOverShifts(ChanceSpread spread, Build build)
{
    // Nodes and weights for the weight e^(-x²); the weights sum to about 1.7725, the square root
    // of pi, so dividing by it makes them sum to one, and scaling a node by √2 times the deviation
    // turns it into a normal shift.
    static constexpr std::array<std::pair<double, double>, 5> Nodes {
        { { -2.0201828704560856, 0.019953242059045913 }, { -0.9585724646138185, 0.39361932315224116 },
            { 0.0, 0.9453087204829419 }, { 0.9585724646138185, 0.39361932315224116 },
            { 2.0201828704560856, 0.019953242059045913 } }
    };
    const double rootPi = std::sqrt(std::acos(-1.0));
    // A spread of none is one node of weight one.
    const auto nodes = [&](double deviation) {
        QVector<std::pair<double, double>> points;
        if (deviation <= 0)
            return QVector<std::pair<double, double>> { { 0.0, 1.0 } };
        for (const auto& [x, w] : Nodes)
            points.append({ std::sqrt(2.0) * deviation * x, w / rootPi });
        return points;
    };
    const QVector<std::pair<double, double>> practised = nodes(spread.practised);
    const QVector<std::pair<double, double>> unseen = nodes(spread.unseen);
    // The convolutions are long: whatever the caller hashed last must not slow them.
    VectorState::clear();
    // With both spreads zero a single build suffices; one nonzero spread costs five builds, two
    // cost twenty-five.
    if (practised.size() == 1 && unseen.size() == 1)
        return build(0.0, 0.0);
    QVector<std::pair<double, ScoreDistribution>> parts;
    for (const auto& [p, pw] : practised) {
        for (const auto& [u, uw] : unseen)
            parts.append({ pw * uw, build(p, u) });
    }
    return ScoreDistribution::mixture(parts);
}

// Every question of the cells, each with its own chance.
void addAll(ScoreDistribution& d, const QVector<const BankOutlook::Cell*>& cells, int points,
    double practisedShift, double unseenShift)
{
    for (const BankOutlook::Cell* c : cells) {
        for (const BankOutlook::Practised& p : c->practised)
            d.addQuestion(shifted(p.chance, practisedShift), points);
        // A cell's unseen questions all share the cell's one unseen chance.
        d.addQuestions(c->unseen(), shifted(c->unseenChance, unseenShift), points);
    }
}

// Unseen questions first, then the least recently answered (@p oldestFirst): the paper holds
// all unseen ones and the practised ones of the oldest days; of the last day it reaches, a
// random part.
void addUnseenFirst(ScoreDistribution& d, const QVector<const BankOutlook::Cell*>& cells,
    const QVector<BankOutlook::Practised>& oldestFirst, int drawn, int points, double practisedShift,
    double unseenShift)
{
    int unseen = 0;
    double unseenSum = 0;
    for (const BankOutlook::Cell* c : cells) {
        unseen += c->unseen();
        unseenSum += c->unseen() * shifted(c->unseenChance, unseenShift);
    }
    // Fewer drawn than unseen: the draw is a random part of all unseen questions, so each takes
    // their mean chance; 3 unseen at 0.6 and 1 at 0.2 with 2 drawn give 2 questions at 0.5.
    if (drawn < unseen) {
        d.addQuestions(drawn, unseenSum / unseen, points);
        return;
    }
    for (const BankOutlook::Cell* c : cells)
        d.addQuestions(c->unseen(), shifted(c->unseenChance, unseenShift), points);
    // What the unseen questions leave is filled with practised ones, oldest day first.
    int rest = drawn - unseen;
    for (int i = 0; i < oldestFirst.size() && rest > 0;) {
        int j = i;
        double sum = 0;
        // Gathers the run of one last day; this needs oldestFirst sorted by lastDay, which ofPlan
        // does.
        while (j < oldestFirst.size() && oldestFirst[j].lastDay == oldestFirst[i].lastDay)
            sum += shifted(oldestFirst[j++].chance, practisedShift);
        // A whole day fits and each question keeps its own chance; otherwise the remaining draws
        // come at random from that day at its mean, so rest 2 of a day of 5 gives 2 questions at
        // the mean of those 5.
        if (j - i <= rest) {
            for (int k = i; k < j; ++k)
                d.addQuestion(shifted(oldestFirst[k].chance, practisedShift), points);
            rest -= j - i;
        } else {
            d.addQuestions(rest, sum / (j - i), points);
            rest = 0;
        }
        i = j;
    }
}

} // namespace

PaperPlan PaperPlan::fromSettings()
{
    PaperPlan plan;
    for (int slot = 0; slot < QuestionType::SlotCount; ++slot) {
        // Negative settings count as zero questions and zero points.
        plan.counts[size_t(slot)] = std::max(0, Settings::questionCount(slot));
        plan.points[size_t(slot)] = std::max(0, Settings::points(slot));
    }
    plan.unseenFirst = Settings::unseenFirst();
    return plan;
}

PaperPlan::Scoring PaperPlan::scoring(QuestionType::TypeSlot slot)
{
    // As the score report totals a paper: four types by points, 简答 by characters.
    switch (QuestionType::kindOf(QuestionType::slotName(slot))) {
    case QuestionType::Kind::ShortAnswer:
        return Scoring::ByCharacters;
    case QuestionType::Kind::Comprehensive:
        return Scoring::None;
    default:
        return Scoring::ByPoints;
    }
}

std::optional<BankOutlook> BankOutlook::read(QuestionStore& store, qint64 today, QString* error)
{
    QVector<Cell> cells;
    QVector<AbilityModel::Cell> firsts;
    // Recall as the candidate's own reviews bear it out.
    const AnswerRepository::FittedWeights fitted = AnswerRepository::fittedWeights(store);
    const RecallCalibration calibration { fitted.recallShift, fitted.recallSlope, fitted.recallPerLogDay };
    // Each section's cell per slot, -1 until it has one.
    QHash<QByteArray, int> sectionOf;
    std::vector<std::array<int, QuestionType::SlotCount>> sectionCells;
    int section = -1;
    QByteArray lastCode;
    // eachQuestion calls the lambda once a row and returns false on failure, with error filled.
    const bool read = ForecastRepository::eachQuestion(
        store,
        [&](const ForecastQuestion& q) {
            const int slot = slotNames().slotOf(q.type);
            if (slot < 0)
                return;
            // Questions come in key order: a section's rows are together, its types mixed.
            if (section < 0 || q.code.compare(lastCode, Qt::CaseInsensitive) != 0) {
                lastCode = q.code.toByteArray();
                const auto known = sectionOf.constFind(lastCode.toLower());
                if (known == sectionOf.cend()) {
                    section = int(sectionCells.size());
                    sectionOf.insert(lastCode.toLower(), section);
                    sectionCells.emplace_back();
                    sectionCells.back().fill(-1);
                } else {
                    section = *known;
                }
            }
            // A reference into the table: assigning it below records the new cell for this section
            // and slot.
            int& index = sectionCells[size_t(section)][size_t(slot)];
            if (index < 0) {
                index = int(cells.size());
                cells.append(Cell { QString::fromUtf8(lastCode), slot, 0, {}, 0.5 });
                // firsts is appended alongside cells, so a cell and its first attempts share an
                // index, which the lookups below rely on.
                firsts.append({ cells.last().section, slot, 0, 0 });
            }
            const int last = index;
            Cell& cell = cells[last];
            ++cell.questions;
            if (q.practised)
                cell.practised.append({ recallOf(q, today, calibration), q.lastDay });
            // A negative firstRight means no first attempt; otherwise its value is added to the
            // right answers.
            if (q.firstRight >= 0) {
                ++firsts[last].attempts;
                firsts[last].right += q.firstRight;
            }
        },
        error);
    if (!read)
        return std::nullopt;
    // of sets every cell's unseen chance from the model fitted on all first attempts.
    BankOutlook outlook = of(std::move(cells), AbilityModel::fit(firsts), today);
    outlook.m_recall = calibration;
    for (int slot = 0; slot < QuestionType::SlotCount; ++slot) {
        qint64 questions = 0;
        // Only character-scored types need the total key characters; a failed read there abandons
        // the whole outlook.
        if (PaperPlan::scoring(slot) == PaperPlan::Scoring::ByCharacters
            && !ForecastRepository::keyCharacters(store, QuestionType::slotName(slot), &questions,
                &outlook.m_keyCharacters[size_t(slot)], error))
            return std::nullopt;
    }
    return outlook;
}

BankOutlook BankOutlook::of(QVector<Cell> cells, const AbilityModel& ability, qint64 today)
{
    BankOutlook outlook;
    // Sections of which no question has been answered: their unseen questions are the least
    // known of all.
    QHash<QString, bool> attempted;
    // A section's cells come one after another as read: its name is looked up once a run.
    for (qsizetype start = 0; start < cells.size();) {
        const QString section = cells[start].section;
        const double strength = ability.sectionStrength(section);
        bool any = false;
        qsizetype end = start;
        for (; end < cells.size() && cells[end].section == section; ++end) {
            cells[end].unseenChance = ability.chance(strength, cells[end].slot);
            any = any || !cells[end].practised.isEmpty();
        }
        // operator[] starts a section at false; the OR keeps it true once any run of it has a
        // practised question, so case variants merge.
        bool& known = attempted[section.toLower()];
        known = known || any;
        start = end;
    }
    // Sections in which no question is practised count toward the spread of unseen chances.
    for (bool any : std::as_const(attempted))
        outlook.m_unattemptedSections += any ? 0 : 1;
    VectorState::clear();
    outlook.m_cells = std::move(cells);
    outlook.m_ability = ability;
    outlook.m_today = today;
    return outlook;
}

ChanceSpread BankOutlook::spread() const
{
    // Practised chances get a fixed spread; unseen ones widen with the number of unpractised
    // sections.
    return { PaperForecast::PractisedSpread, m_ability.unseenSpread(m_unattemptedSections) };
}

int ScoreForecast::passLineOf(int fullScore, int passPercent)
{
    // Rounds up: a full score of 151 at 60 % gives (9060 + 99) / 100 = 91, not 90.
    return int((qint64(fullScore) * passPercent + 99) / 100);
}

namespace PaperForecast {

ScoreForecast ofPlan(const BankOutlook& outlook, const PaperPlan& plan, int passPercent)
{
    return ofPlan(outlook, plan, passPercent, outlook.spread());
}

ScoreForecast ofPlan(const BankOutlook& outlook, const PaperPlan& plan, int passPercent, ChanceSpread spread)
{
    // A pool's chances gathered in bins, so that shifting them costs a bin each, not a question.
    struct Bins
    {
        std::vector<double> sum = std::vector<double>(ChanceBins, 0.0);
        std::vector<double> count = std::vector<double>(ChanceBins, 0.0);
        void add(double chance, double n)
        {
            // Out-of-range chances are clamped into the first or last bin.
            const auto bin = size_t(std::clamp(int(chance * (ChanceBins - 1) + 0.5), 0, ChanceBins - 1));
            sum[bin] += chance * n;
            count[bin] += n;
        }
        // Shifts each bin's mean chance and weighs it by the bin's count: at most 1001 shifts
        // however many questions there are.
        double shiftedSum(double shift) const
        {
            double total = 0;
            for (size_t bin = 0; bin < size_t(ChanceBins); ++bin) {
                if (count[bin] > 0)
                    total += count[bin] * shifted(sum[bin] / count[bin], shift);
            }
            return total;
        }
    };
    struct Slot
    {
        QVector<const BankOutlook::Cell*> cells;
        qint64 questions = 0;
        int drawn = 0;
        int points = 0;
        Bins practised;
        Bins unseen;
        QVector<BankOutlook::Practised> oldestFirst;
    };
    QVector<Slot> pools;
    ScoreForecast f;
    for (int slot = 0; slot < QuestionType::SlotCount; ++slot) {
        // Unscored types and types the plan draws none of are left out.
        if (PaperPlan::scoring(slot) == PaperPlan::Scoring::None || plan.counts[size_t(slot)] <= 0)
            continue;
        Slot s;
        const qint64 characters = outlook.keyCharacters(slot);
        for (const BankOutlook::Cell& c : outlook.cells()) {
            if (c.slot != slot)
                continue;
            s.cells.append(&c);
            s.questions += c.questions;
            for (const BankOutlook::Practised& p : c.practised)
                s.practised.add(p.chance, 1);
            s.unseen.add(c.unseenChance, c.unseen());
            if (plan.unseenFirst)
                s.oldestFirst += c.practised;
        }
        // A type absent from the bank adds nothing, not even to the question count.
        if (s.questions == 0)
            continue;
        std::sort(s.oldestFirst.begin(), s.oldestFirst.end(),
            [](const BankOutlook::Practised& a, const BankOutlook::Practised& b) {
                return a.lastDay < b.lastDay;
            });
        // The draw is capped at the bank's size for the type.
        s.drawn = int(std::min<qint64>(plan.counts[size_t(slot)], s.questions));
        // Character-scored questions are worth the mean key length, rounded and at least 1: 1000
        // characters over 8 questions gives 125 points each.
        s.points = pointsOf(
            plan, slot, int(std::max<qint64>(1, std::llround(double(characters) / double(s.questions)))));
        f.questions += s.drawn;
        pools.append(s);
    }
    f.distribution = mixedOverShifts(spread, [&](double practisedShift, double unseenShift) {
        ScoreDistribution d;
        for (const Slot& s : pools) {
            if (plan.unseenFirst) {
                addUnseenFirst(d, s.cells, s.oldestFirst, s.drawn, s.points, practisedShift, unseenShift);
            } else if (s.drawn == s.questions) {
                addAll(d, s.cells, s.points, practisedShift, unseenShift);
            } else {
                // Drawn at random from a large pool: each draw has the pool's mean chance.
                const double sum = s.practised.shiftedSum(practisedShift) + s.unseen.shiftedSum(unseenShift);
                d.addQuestions(s.drawn, sum / double(s.questions), s.points);
            }
        }
        return d;
    });
    finish(f, passPercent);
    return f;
}

ScoreForecast ofQuestions(
    const QVector<DrawnQuestion>& questions, const PaperPlan& plan, int passPercent, ChanceSpread spread)
{
    ScoreForecast f;
    for (const DrawnQuestion& q : questions)
        f.questions += PaperPlan::scoring(q.slot) == PaperPlan::Scoring::None ? 0 : 1;
    f.distribution = mixedOverShifts(spread, [&](double practisedShift, double unseenShift) {
        ScoreDistribution d;
        for (const DrawnQuestion& q : questions) {
            if (PaperPlan::scoring(q.slot) != PaperPlan::Scoring::None)
                d.addQuestion(shifted(q.chance, q.practised ? practisedShift : unseenShift),
                    pointsOf(plan, q.slot, q.keyLength));
        }
        return d;
    });
    finish(f, passPercent);
    return f;
}

std::optional<QVector<DrawnQuestion>> drawnPaper(
    QuestionStore& store, const BankOutlook& outlook, QString* error)
{
    QVector<DrawnQuestion> questions;
    const bool read = ForecastRepository::eachPaperQuestion(
        store,
        [&](const ForecastQuestion& q) {
            const int slot = slotNames().slotOf(q.type);
            if (slot < 0)
                return;
            // Practised questions take the calibrated recall; unseen ones take the ability model's
            // chance for their section and type.
            const double chance = q.practised ? recallOf(q, outlook.today(), outlook.recallCalibration())
                                              : outlook.ability().chance(QString::fromUtf8(q.code), slot);
            questions.append({ slot, chance, q.keyLength, q.practised });
        },
        error);
    if (!read)
        return std::nullopt;
    return questions;
}

WriteResult keepForDrawnPaper(QuestionStore& store, qint64 today)
{
    QString error;
    const std::optional<BankOutlook> outlook = BankOutlook::read(store, today, &error);
    const std::optional<QVector<DrawnQuestion>> paper
        = outlook ? drawnPaper(store, *outlook, &error) : std::optional<QVector<DrawnQuestion>>();
    if (!paper)
        return WriteResult::failed(StoreFailure { StoreFailure::Kind::Other, error });
    const ScoreForecast f
        = ofQuestions(*paper, PaperPlan::fromSettings(), Settings::passPercent(), outlook->spread());
    return ForecastRepository::keepPaperForecast(
        store, { f.expected, f.low, f.high, f.passLine, f.passChance });
}

} // namespace PaperForecast
