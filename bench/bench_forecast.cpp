// The score forecast: first a simulation that checks the predicted pass chance against how
// often simulated candidates pass (printed as tables), then the timings of the forecast and
// of the weak-spot table on the generated 200,000-question bank with 1,000,000 attempts.
//
// The simulation: a bank of 2,000 questions in 20 sections of 100, each section half 单选,
// three tenths 多选 and a fifth 判断; sections and types differ in how likely a candidate
// knows a question beforehand. A candidate studies 40 new questions a day, section after
// section, and does the model's due reviews (at most 150 a day) for a number of days drawn
// between 5 and 60, then sits papers of 40 单选 × 1, 20 多选 × 2 and 20 判断 × 1 points
// drawn from the whole bank, with 60 of 100 to pass. Outcomes come from the candidate's
// true chances: recall by its own law for studied questions, prior knowledge for the rest.
// The forecast sees only the attempts. Candidates of two laws of forgetting: the model's own
// with perturbed weights, and exponential forgetting with growing half-lives.
//
//   bench_forecast                 tables, then timings
//   bench_forecast --tables-only   tables
//   bench_forecast --timings-only  timings
//   --candidates=N                 candidates per law (1,000 unless told)
//   --knowledge=LOW,HIGH           the range of candidates' chance of knowing a question
//                                  beforehand (0.45,0.75 unless told): the forecast assumes
//                                  a typical candidate, and this shows it on others

#include "BenchBank.h"
#include "MemorySimulation.h"

#include "data/AttemptRepository.h"
#include "data/ForecastRepository.h"
#include "data/QuestionStore.h"
#include "forecast/PaperForecast.h"
#include "forecast/PassCalibration.h"
#include "forecast/WeakSpots.h"
#include "memory/MemoryFit.h"

#include <QDate>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

using namespace MemorySimulation;

namespace {

constexpr int Sections = 20;
constexpr int PerSection = 100;
constexpr int Questions = Sections * PerSection;
int candidatesPerLaw = 1000;
PriorKnowledge knowledge;
constexpr int PapersPerCandidate = 10;
constexpr int PassPercent = 60;
constexpr quint64 SectionTrait = 101;

int slotOf(int q)
{
    const int k = q % 10;
    return k < 5 ? 0 : k < 8 ? 5 : 4; // 单选, 多选, 判断
}

double typeOffset(int slot)
{
    return slot == 5 ? -0.8 : slot == 4 ? 0.5 : 0.0;
}

PaperPlan simulatedPlan()
{
    PaperPlan plan;
    plan.counts[0] = 40;
    plan.counts[5] = 20;
    plan.counts[4] = 20;
    plan.points.fill(1);
    plan.points[5] = 2;
    return plan;
}

// The tables are printed for chances taken as certain, and as uncertain as the program takes
// them.
constexpr size_t Spreads = 2;
const std::array<const char*, Spreads> SpreadNames { "none", "the program's" };

struct Sitting
{
    std::array<double, Spreads> planChance {}; // the forecast of the settings' paper
    std::array<double, Spreads> paperChance {}; // the forecast of the paper as drawn
    bool passed = false;
};

// The expected score of the settings' paper (points of its full score), from the questions
// studied and from the rest: as the candidate's true chances make it, and as forecast.
struct ScoreParts
{
    double planChance = 0; // with the program's uncertainty
    double truePractised = 0;
    double forecastPractised = 0;
    double trueUnseen = 0;
    double forecastUnseen = 0;
};

struct Candidacy
{
    std::vector<Sitting> sittings;
    ScoreParts parts;
};

// One candidate: studies, is forecast, sits the papers.
Candidacy sit(Law law, quint64 seed)
{
    std::vector<double> offsets(Questions);
    std::vector<double> section(Sections);
    for (int s = 0; s < Sections; ++s)
        section[size_t(s)] = 0.6 * normalDraw(seed, SectionTrait, quint64(s));
    for (int q = 0; q < Questions; ++q)
        offsets[size_t(q)] = section[size_t(q / PerSection)] + typeOffset(slotOf(q));
    const auto who = candidate(law, seed, Questions, offsets, knowledge);

    Setup setup;
    setup.questions = Questions;
    setup.examDay = 5 + int(draw(seed, SectionTrait + 1, 0) * 56);
    const Run run = MemorySimulation::run(*who, Scheduler::ModelDue, setup);
    const int day = setup.examDay;

    // What the program would know: each studied question's memory replayed from its
    // attempts by the weights fitted to them (the published ones below 1,000 attempts),
    // and its first outcome.
    const FitResult fit = MemoryFit::fit(run.attempts);
    const MemoryParameters parameters = fit.fitted ? fit.parameters : MemoryParameters::defaults();
    // And, as the program keeps it beside the weights, how their recall is bent to the
    // candidate's reviews (from 200 attempts: every candidate here has more).
    const RecallCalibration& calibration = fit.recall;
    std::vector<double> predicted(Questions, -1);
    QVector<BankOutlook::Cell> cells;
    QVector<AbilityModel::Cell> firsts;
    for (int s = 0; s < Sections; ++s) {
        for (int slot : { 0, 5, 4 }) {
            BankOutlook::Cell cell;
            cell.section = QStringLiteral("K%1").arg(s, 4, 10, QLatin1Char('0'));
            cell.slot = slot;
            AbilityModel::Cell first { cell.section, slot, 0, 0 };
            for (int q = s * PerSection; q < (s + 1) * PerSection; ++q) {
                if (slotOf(q) != slot)
                    continue;
                ++cell.questions;
                if (size_t(q) >= run.attempts.size())
                    continue;
                const AttemptHistory& history = run.attempts[size_t(q)];
                const MemoryState state = MemoryFit::replay(parameters, history);
                const double last = history.back().day;
                predicted[size_t(q)] = calibration.apply(MemoryModel::recall(state, day - last), day - last);
                cell.practised.append({ predicted[size_t(q)], qint64(last) });
                ++first.attempts;
                first.right += history.front().right() ? 1 : 0;
            }
            cells.append(cell);
            firsts.append(first);
        }
    }
    const BankOutlook outlook = BankOutlook::of(cells, AbilityModel::fit(firsts), day);
    const PaperPlan plan = simulatedPlan();
    const std::array<ChanceSpread, Spreads> spreads { ChanceSpread {}, outlook.spread() };
    std::array<double, Spreads> planChance {};
    for (size_t u = 0; u < Spreads; ++u)
        planChance[u] = PaperForecast::ofPlan(outlook, plan, PassPercent, spreads[u]).passChance;
    for (int q = 0; q < Questions; ++q) {
        if (predicted[size_t(q)] < 0)
            predicted[size_t(q)] = outlook.ability().chance(
                QStringLiteral("K%1").arg(q / PerSection, 4, 10, QLatin1Char('0')), slotOf(q));
    }

    std::array<std::vector<int>, QuestionType::SlotCount> pools;
    for (int q = 0; q < Questions; ++q)
        pools[size_t(slotOf(q))].push_back(q);
    Candidacy candidacy;
    ScoreParts& parts = candidacy.parts;
    parts.planChance = planChance[1];
    for (int q = 0; q < Questions; ++q) {
        // Each question's share of the paper's expected score.
        const size_t slot = size_t(slotOf(q));
        const double weight = double(plan.counts[slot] * plan.points[slot]) / double(pools[slot].size());
        if (size_t(q) < run.attempts.size()) {
            parts.truePractised += weight * who->trueRecall(q, day);
            parts.forecastPractised += weight * predicted[size_t(q)];
        } else {
            parts.trueUnseen += weight * who->firstChance(q);
            parts.forecastUnseen += weight * predicted[size_t(q)];
        }
    }

    std::vector<Sitting>& sittings = candidacy.sittings;
    std::mt19937_64 random(seed ^ 0x5eed);
    for (int paper = 0; paper < PapersPerCandidate; ++paper) {
        QVector<PaperForecast::DrawnQuestion> drawn;
        int score = 0;
        for (int slot = 0; slot < QuestionType::SlotCount; ++slot) {
            std::vector<int>& pool = pools[size_t(slot)];
            const int n = std::min<int>(plan.counts[size_t(slot)], int(pool.size()));
            for (int i = 0; i < n; ++i) {
                std::swap(pool[size_t(i)], pool[size_t(i) + random() % (pool.size() - size_t(i))]);
                const int q = pool[size_t(i)];
                const bool studied = size_t(q) < run.attempts.size();
                const double truth = studied ? who->trueRecall(q, day) : who->firstChance(q);
                if (std::uniform_real_distribution<double>(0, 1)(random) < truth)
                    score += plan.points[size_t(slot)];
                drawn.append({ slot, predicted[size_t(q)], 1, studied });
            }
        }
        Sitting sitting { planChance, {}, false };
        for (size_t u = 0; u < Spreads; ++u) {
            const ScoreForecast f = PaperForecast::ofQuestions(drawn, plan, PassPercent, spreads[u]);
            sitting.paperChance[u] = f.passChance;
            sitting.passed = score >= f.passLine;
        }
        sittings.push_back(sitting);
    }
    return candidacy;
}

// A decile's gap as it might have come out with other candidates: the candidates of the
// decile drawn again with replacement (a candidate's papers share their forecast and their
// memory, so they are not independent draws), the middle 95 % of the gaps.
std::pair<double, double> gapInterval(const std::vector<std::array<double, 3>>& candidates, quint64 seed)
{
    constexpr int Draws = 2000;
    std::mt19937_64 random(seed);
    std::vector<double> gaps;
    for (int draw = 0; draw < Draws; ++draw) {
        double papers = 0, predicted = 0, passed = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::array<double, 3>& c = candidates[random() % candidates.size()];
            papers += c[0];
            predicted += c[1];
            passed += c[2];
        }
        gaps.push_back(100 * (passed - predicted) / papers);
    }
    std::sort(gaps.begin(), gaps.end());
    return { gaps[size_t(Draws * 0.025)], gaps[size_t(Draws * 0.975)] };
}

// @p candidateOf names each paper's candidate.
void printTable(
    const char* title, const QVector<PassCalibration::Paper>& papers, const std::vector<int>& candidateOf)
{
    const QVector<PassCalibration::Decile> deciles = PassCalibration::deciles(papers);
    // Per decile and candidate: papers, the sum of their predicted chances, the passes.
    std::array<std::map<int, std::array<double, 3>>, 10> byCandidate;
    for (qsizetype i = 0; i < papers.size(); ++i) {
        const int decile = std::clamp(int(std::floor(papers[i].passChance * 10)), 0, 9);
        std::array<double, 3>& c = byCandidate[size_t(decile)][candidateOf[size_t(i)]];
        c[0] += 1;
        c[1] += papers[i].passChance;
        c[2] += papers[i].passed ? 1 : 0;
    }
    std::printf("\n%s (%lld papers)\n", title, static_cast<long long>(papers.size()));
    std::printf(
        "| predicted pass chance | papers | candidates | mean predicted | passed | gap (points) | 95 %% of "
        "gaps with other candidates |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int outside = 0;
    for (size_t k = 0; k < size_t(deciles.size()); ++k) {
        const PassCalibration::Decile& d = deciles[qsizetype(k)];
        if (d.papers == 0) {
            std::printf("| %d–%d %% | 0 | 0 | | | | |\n", d.from, d.to);
            continue;
        }
        std::vector<std::array<double, 3>> candidates;
        for (const auto& entry : byCandidate[k])
            candidates.push_back(entry.second);
        const auto [low, high] = gapInterval(candidates, 0x5eed + k);
        outside += d.papers >= 50 && (low > 0 || high < 0) ? 1 : 0;
        std::printf("| %d–%d %% | %d | %zu | %.1f %% | %.1f %% | %.1f | %.1f to %.1f |\n", d.from, d.to,
            d.papers, candidates.size(), 100 * d.meanChance, 100 * d.passedShare(),
            100 * (d.passedShare() - d.meanChance), low, high);
    }
    std::printf(
        "largest gap over deciles of 50 papers or more: %.1f points; of those, deciles whose 95 %% leaves "
        "out no gap: %d\n",
        PassCalibration::largestGap(deciles, 50), outside);
}

// Where the forecast of the settings' paper errs, decile by decile: in the part of the score
// from the questions studied, or in the part from the rest.
void printParts(const std::vector<ScoreParts>& candidates)
{
    std::array<ScoreParts, 10> sum {};
    std::array<int, 10> count {};
    for (const ScoreParts& c : candidates) {
        const size_t decile = size_t(std::clamp(int(std::floor(c.planChance * 10)), 0, 9));
        ScoreParts& s = sum[decile];
        ++count[decile];
        s.truePractised += c.truePractised;
        s.forecastPractised += c.forecastPractised;
        s.trueUnseen += c.trueUnseen;
        s.forecastUnseen += c.forecastUnseen;
    }
    std::printf("\nexpected score of the settings' paper (points of 100), by predicted pass chance with the "
                "program's uncertainty\n");
    std::printf("| predicted pass chance | candidates | from questions studied: true | forecast | from the "
                "rest: true | forecast |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (size_t k = 0; k < 10; ++k) {
        if (count[k] == 0)
            continue;
        const double n = count[k];
        const ScoreParts& s = sum[k];
        std::printf("| %zu–%zu %% | %d | %.1f | %.1f | %.1f | %.1f |\n", 10 * k, 10 * k + 10, count[k],
            s.truePractised / n, s.forecastPractised / n, s.trueUnseen / n, s.forecastUnseen / n);
    }
}

void printTables()
{
    for (Law law : { Law::Model, Law::HalfLife }) {
        // Candidates are independent: each worker takes every n-th, and they are put back in order.
        const int workers = std::max(1, QThread::idealThreadCount());
        auto byCandidate = std::vector<Candidacy>(size_t(candidatesPerLaw));
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                for (int k = w; k < candidatesPerLaw; k += workers)
                    byCandidate[size_t(k)] = sit(law, 7000 + quint64(k) * 7919 + (law == Law::Model ? 0 : 1));
            });
        for (std::thread& t : threads)
            t.join();
        std::vector<Sitting> sittings;
        std::vector<int> candidateOf;
        std::vector<ScoreParts> parts;
        for (size_t k = 0; k < byCandidate.size(); ++k) {
            const std::vector<Sitting>& own = byCandidate[k].sittings;
            sittings.insert(sittings.end(), own.begin(), own.end());
            candidateOf.insert(candidateOf.end(), own.size(), int(k));
            parts.push_back(byCandidate[k].parts);
        }
        std::printf("\n## %s: %d candidates, %d papers each, knowing %.0f–%.0f %% beforehand\n", lawName(law),
            candidatesPerLaw, PapersPerCandidate, 100 * knowledge.low, 100 * knowledge.high);
        for (size_t u = 0; u < Spreads; ++u) {
            QVector<PassCalibration::Paper> byPlan, byPaper;
            for (const Sitting& s : sittings) {
                byPlan.append({ s.planChance[u], s.passed });
                byPaper.append({ s.paperChance[u], s.passed });
            }
            std::printf("\n### uncertainty: %s\n", SpreadNames[u]);
            printTable("the settings' paper, forecast before it is drawn (学习进度)", byPlan, candidateOf);
            printTable("the paper as drawn, forecast before it is answered (考前预计)", byPaper, candidateOf);
        }
        printParts(parts);
    }
    std::fflush(stdout);
}

// Runs @p work on each iteration with the bank as the forecast reads it today.
template <typename Work> void withOutlook(benchmark::State& state, Work work)
{
    QuestionStore store;
    if (!store.open(BenchBank::allPractised())) {
        state.SkipWithError("cannot open the bank");
        return;
    }
    const qint64 today = QDate::currentDate().toJulianDay();
    for (auto _ : state) {
        QString error;
        const std::optional<BankOutlook> outlook = BankOutlook::read(store, today, &error);
        if (!outlook || !work(store, *outlook, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
}

void ForecastOfThePlan(benchmark::State& state)
{
    withOutlook(state, [&state](QuestionStore&, const BankOutlook& outlook, QString*) {
        const ScoreForecast f = PaperForecast::ofPlan(outlook, PaperPlan::fromSettings(), 60);
        state.counters["expected"] = f.expected;
        state.counters["pass"] = f.passChance;
        return true;
    });
}

void WeakSpotTable(benchmark::State& state)
{
    withOutlook(state, [&state](QuestionStore& store, const BankOutlook& outlook, QString* error) {
        QVector<AttemptSummaryRow> attempts;
        if (!ForecastRepository::attemptSummary(store, &attempts, error))
            return false;
        const QVector<WeakSpots::Section> sections
            = WeakSpots::bySection(outlook, PaperPlan::fromSettings(), attempts, 0.9);
        const WeakSpots::Paces paces = WeakSpots::paces(attempts);
        state.counters["sections"] = double(sections.size());
        state.counters["paces"] = double(paces.slowButRight.size() + paces.fastButWrong.size());
        return true;
    });
}

BENCHMARK(ForecastOfThePlan)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(WeakSpotTable)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    bool tablesOnly = false, timingsOnly = false;
    for (int i = 1; i < argc; ++i) {
        tablesOnly = tablesOnly || std::strcmp(argv[i], "--tables-only") == 0;
        timingsOnly = timingsOnly || std::strcmp(argv[i], "--timings-only") == 0;
        if (std::strncmp(argv[i], "--candidates=", 13) == 0)
            candidatesPerLaw = std::max(1, std::atoi(argv[i] + 13));
        double low = 0, high = 0;
        if (std::sscanf(argv[i], "--knowledge=%lf,%lf", &low, &high) == 2 && 0 < low && low <= high
            && high < 1)
            knowledge = { low, high };
    }
    if (!timingsOnly)
        printTables();
    if (tablesOnly)
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
